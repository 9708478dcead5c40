// The icons of the buttons, one per source: a thousand buttons of one program extract its
// icon once and share it; the icon is destroyed with the last button that shows it.
// Sources that may be slow to read (network and removable drives, large files, a file
// another program holds open) are read on a worker thread: their buttons show a
// placeholder until the icon arrives, and the panel answers meanwhile.
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "Owned.h"

namespace qb {

struct ResolvedIcon;

// What a button's icon is chosen from (the rules of ResolveIcon).
struct IconSource {
    std::wstring Target;
    std::wstring IconFile;
    uint8_t Kind = 0;
    int32_t IconIndex = 0;
    bool operator==(const IconSource&) const = default;
};

class CachedIcon {
public:
    CachedIcon(HICON icon, bool shared, bool pending) : icon_(icon), shared_(shared), pending_(pending) {}
    ~CachedIcon();
    CachedIcon(const CachedIcon&) = delete;
    CachedIcon& operator=(const CachedIcon&) = delete;
    HICON Handle() const { return icon_; }
    bool Pending() const { return pending_; }  // the placeholder is shown meanwhile

private:
    friend class IconCache;
    void Arrive(HICON icon, bool shared);
    HICON icon_;
    bool shared_;  // a system or resource icon, never destroyed
    bool pending_;
};

class IconCache {
public:
    IconCache();
    ~IconCache();
    IconCache(const IconCache&) = delete;
    IconCache& operator=(const IconCache&) = delete;

    // The icon of a source: the real one, or a placeholder that OnArrived later reports.
    // size: the side in pixels (the icons of one source at two sizes are two icons).
    std::shared_ptr<const CachedIcon> Get(const IconSource& source, int size = 32);
    // The icon of a source if some button shows it already; null otherwise (nothing is read).
    std::shared_ptr<const CachedIcon> Cached(const IconSource& source, int size) const;
    // The one icon shown by buttons whose own icon is not read yet (it never arrives).
    std::shared_ptr<const CachedIcon> Placeholder(int size);
    // Called on the thread that made the cache, once a pending icon has its real handle.
    std::function<void(const CachedIcon&)> OnArrived;

private:
    struct Worker;
    // The file and icon index, and what the fallbacks need when the file gives none; the size.
    using Key = std::tuple<std::wstring, int32_t, std::wstring, bool, int>;
    static Key KeyOf(const IconSource& source, int size);
    static LRESULT CALLBACK ReplyProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
    void Arrived(uint64_t job, HICON icon, bool shared);
    bool StartWorker();
    void Queue(const std::shared_ptr<CachedIcon>& icon, const IconSource& source, int size);
    std::shared_ptr<CachedIcon> Make(const IconSource& source, int size);

    std::map<int, std::shared_ptr<CachedIcon>> placeholders_;  // by size
    std::map<Key, std::weak_ptr<CachedIcon>> icons_;
    std::map<uint64_t, std::weak_ptr<CachedIcon>> pending_;  // by job
    std::shared_ptr<Worker> worker_;  // shared with its thread, which may outlive the cache
    UniqueWindow reply_;          // where the worker posts what it extracted
    uint64_t nextJob_ = 1;
};

// Whether reading the icon of a source may be slow (a network or removable drive, a large
// file), so it is read off the panel's thread from the start.
bool MayBeSlow(const IconSource& source);

}  // namespace qb
