#include "IconCache.h"

#include "MyList.h"

namespace qb {

CachedIcon::~CachedIcon() {
    if (!shared_ && icon_) ::DestroyIcon(icon_);
}

std::shared_ptr<const CachedIcon> IconCache::Get(const IconSource& s, int size) {
    const bool fromFile = !s.IconFile.empty() && s.IconIndex >= 0;
    const bool link = s.Kind == 1;
    // A link without an icon file always shows the link icon, whatever its address.
    Key key{fromFile ? s.IconFile : std::wstring(), fromFile ? s.IconIndex : -1,
            link ? std::wstring() : s.Target, link, size};
    auto& slot = icons_[key];
    if (auto icon = slot.lock()) return icon;
    const ResolvedIcon r = ResolveIcon(s.Target, s.IconFile, s.Kind, s.IconIndex, size);
    ++extractions_;
    auto icon = std::make_shared<const CachedIcon>(r.Icon, r.Shared);
    slot = icon;
    return icon;
}

}  // namespace qb
