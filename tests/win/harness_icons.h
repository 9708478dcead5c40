// What a button shows, compared pixel for pixel: an icon drawn as a button draws it, and
// the picture a button window shows on the screen.
#pragma once
#include <windows.h>

#include <cstdint>
#include <vector>

namespace qbt {

// The pixels an icon covers when drawn as a button draws it, side x side on white (0x00RRGGBB).
std::vector<uint32_t> DrawnIcon(HICON icon, int side);
// Whether the button on screen shows exactly this icon, drawn side x side and centred in it.
bool ShowsIcon(HWND button, HICON icon, int side);
// The picture inside a button's frame as the screen shows it.
std::vector<uint32_t> ButtonPicture(HWND button);

}  // namespace qbt
