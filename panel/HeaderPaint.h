// The header's picture: its gradient, the symbols of its hot spots drawn at any DPI, the
// spots' places and hints, and the clock's text.
#pragma once
#include <windows.h>

#include <functional>
#include <string>

namespace qb {

constexpr COLORREF kHeaderTop = RGB(214, 228, 247);
constexpr COLORREF kHeaderBottom = RGB(255, 255, 255);

// The header's colour at a given height, so the hot spots blend into the picture.
COLORREF HeaderColorAt(int y);

// The symbol of a hot spot, drawn at the DPI that *dpi holds when it is painted.
std::function<void(HDC, const RECT&)> Symbol(int which, const int* dpi);

// The header's hot spots: their left edges at 96 DPI (all 26 x 26 at 19 from the top).
struct HeaderSpot {
    int which, x;
    const wchar_t* hint;
};
inline constexpr HeaderSpot kSpots[] = {{6, 15, L"QB Меню"},   {5, 54, L"Меню OFF"}, {4, 94, L"CD-ROM"},
                                 {3, 137, L"Настройки"}, {2, 174, L"Plugins"}, {7, 217, L"Помощь"}};


// The date and time as the clock shows them, in the user's formats.
std::wstring FormatNow();

}  // namespace qb
