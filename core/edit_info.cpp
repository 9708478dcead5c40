/*
 * Converts values for the item editor without touching a window: sizes, dates and paths to text, a
 * click to an icon, show modes to list entries and back. StripIndexAt does not check the right
 * end, so its result needs StripSelection.
 */
#include "edit_info.h"

namespace qb {

std::wstring FileSizeText(std::uint64_t size) {
    // Four groups, as many as a 32-bit size needs; larger sizes keep the rest in the top group.
    std::uint64_t g[4] = {size, 0, 0, 0};
    for (int k = 1; k < 4; ++k) {
        // Strictly above, so 1024 stays whole and 1 048 577 gives "1024,1".
        if (g[k - 1] > 1024) {
            g[k] = g[k - 1] / 1024;
            g[k - 1] %= 1024;
        }
    }
    // The lowest group is written even when zero: 2048 gives "2,0".
    std::wstring text = std::to_wstring(g[0]);
    for (int k = 1; k < 4; ++k)
        if (g[k] > 0) text = std::to_wstring(g[k]) + L"," + text;
    return text;
}

std::wstring FileDateText(int day, int month, int year) {
    return std::to_wstring(day) + L"." + std::to_wstring(month) + L"." + std::to_wstring(year);
}

std::wstring FileNamePart(std::wstring_view path) {
    const auto cut = path.find_last_of(L"\\/:");
    return std::wstring(cut == std::wstring_view::npos ? path : path.substr(cut + 1));
}

int StripIndexAt(int x, int iconCount) {
    if (iconCount <= 0) return -1;
    return x / kStripPitch;
}

int StripSelection(int i, int iconCount) { return (i >= 0 && i < iconCount) ? i : -1; }

const wchar_t* const kWinSizeCaptions[kWinSizeCount] = {L"Обычное", L"Развернутое на весь экран",
                                                          L"Свернутое в значок"};

int WinSizeIndexOf(std::int32_t showMode) {
    switch (showMode) {
    case 3: return 1;
    case 6: return 2;
    default: return 0;
    }
}

// The round trip keeps only 1, 3 and 6: a stored 7 selects entry 0 and is saved as 1.
std::int32_t ShowModeOfWinSize(int index) {
    switch (index) {
    case 1: return 3;
    case 2: return 6;
    default: return 1;
    }
}

}  // namespace qb
