// Texts and geometry of the item editor that need no window: the file-information
// texts, the icon strip's cells and marker, and the window-mode list.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace qb {

// A file size in groups of 1024, highest first, separated by commas; a group is split
// off only when what is left is above 1024, and zero groups are left out:
// 1025 gives "1,1", 1 500 000 gives "1,440,864", 2 097 157 gives "2,5".
std::wstring FileSizeText(std::uint64_t size);

// day.month.year without leading zeros: 5.3.2004.
std::wstring FileDateText(int day, int month, int year);

// The name part of a path: the text after the last '\', '/' or drive colon.
std::wstring FileNamePart(std::wstring_view path);

// The icon strip: icon i is drawn at (34 i, 0) at its natural 32 x 32 size.
constexpr int kStripPitch = 34;
constexpr int kStripIconSize = 32;

struct StripRect {
    int Left, Top, Right, Bottom;
    bool operator==(const StripRect&) const = default;
};

constexpr int StripWidth(int iconCount) { return iconCount > 0 ? kStripPitch * iconCount : 0; }
// The selection marker of icon i.
constexpr StripRect StripFocusRect(int i) { return {kStripPitch * i - 1, 0, kStripPitch * i + 33, kStripIconSize}; }
// The icon index a click at x on the strip chooses (x div 34); -1 when nothing is loaded.
int StripIndexAt(int x, int iconCount);
// i when it names a loaded icon, else -1 (nothing chosen).
int StripSelection(int i, int iconCount);

// Window modes of the editor's list: 0 "Обычное", 1 "Развернутое на весь экран",
// 2 "Свернутое в значок".
constexpr int kWinSizeCount = 3;
extern const wchar_t* const kWinSizeCaptions[kWinSizeCount];
// A stored 3 selects entry 1, 6 entry 2, anything else entry 0.
int WinSizeIndexOf(std::int32_t showMode);
// The show command saved for an entry: 1, 3 or 6.
std::int32_t ShowModeOfWinSize(int index);

}  // namespace qb
