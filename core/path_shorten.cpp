/*
 * Builds a series of shorter spellings of a path and picks the first that fits by the caller's own
 * measure. ShortenPath gets the whole series from ShortenedForms, which cuts the path up with
 * Split and joins it again with one folder fewer each time.
 */
#include "path_shorten.h"

namespace qb {

namespace {

constexpr std::wstring_view kDots = L"...";

// Splits at '\': the drive (or "\\server\share" of a network path), the folders, the name.
struct PathParts {
    std::wstring head;
    std::vector<std::wstring> folders;
    std::wstring name;
};

PathParts Split(std::wstring_view path) {
    std::vector<std::wstring> parts;
    size_t start = 0;
    for (;;) {
        const size_t sep = path.find(L'\\', start);
        parts.emplace_back(path.substr(start, sep == std::wstring_view::npos ? std::wstring_view::npos : sep - start));
        if (sep == std::wstring_view::npos) break;
        start = sep + 1;
    }
    PathParts p;
    p.name = parts.back();
    parts.pop_back();
    size_t first = 0;
    // A network path splits into two empty parts, the server and the share, so four parts must be
    // left once the name is taken off. From \\server\share\a\x.exe the head is \\server\share and
    // the only folder is a.
    if (path.substr(0, 2) == L"\\\\" && parts.size() >= 4) {
        // "\\server\share" is one unit, like a drive.
        p.head = L"\\\\" + parts[2] + L"\\" + parts[3];
        first = 4;
    } else if (!parts.empty()) {
        p.head = parts[0];
        first = 1;
    }
    p.folders.assign(parts.begin() + static_cast<std::ptrdiff_t>(first), parts.end());
    return p;
}

}  // namespace

std::vector<std::wstring> ShortenedForms(std::wstring_view path) {
    std::vector<std::wstring> forms{std::wstring(path)};
    if (path.find(L'\\') == std::wstring_view::npos) return forms;
    const PathParts p = Split(path);
    for (size_t dropped = 1; dropped <= p.folders.size(); ++dropped) {
        std::wstring s = p.head + L"\\" + std::wstring(kDots);
        // With folders a, b and c, dropped = 2 leaves only c after the dots.
        for (size_t i = dropped; i < p.folders.size(); ++i) s += L"\\" + p.folders[i];
        forms.push_back(s + L"\\" + p.name);
    }
    // A path that starts with a single backslash has an empty head, so there is no drive to leave
    // out.
    if (!p.head.empty()) forms.push_back(std::wstring(kDots) + L"\\" + p.name);
    if (forms.back() != p.name) forms.push_back(p.name);
    return forms;
}

std::wstring ShortenPath(std::wstring_view path, int maxWidth, const TextWidthFn& width) {
    const auto forms = ShortenedForms(path);
    for (const auto& f : forms)
        if (width(f) <= maxWidth) return f;
    return forms.back();
}

}  // namespace qb
