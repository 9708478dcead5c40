/*
 * Checks a button's picture by its pixels: DrawnIcon renders an icon into memory, while ShowsIcon
 * and ButtonPicture capture the screen. The captures need the button visible and uncovered.
 */
#include "harness_icons.h"

#include "Handles.h"
#include "harness.h"

namespace qbt {

std::vector<uint32_t> DrawnIcon(HICON icon, int side) {
    BITMAPINFO bi = TopDownDib(side, side);
    void* bits = nullptr;
    qb::ui::UniqueDC dc(::CreateCompatibleDC(nullptr));
    qb::ui::UniqueBitmap dib(::CreateDIBSection(dc.get(), &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!dc || !dib || !bits) return {};
    HGDIOBJ old = ::SelectObject(dc.get(), dib.get());
    RECT all{0, 0, side, side};
    ::FillRect(dc.get(), &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    ::DrawIconEx(dc.get(), 0, 0, icon, side, side, 0, nullptr, DI_NORMAL);
    ::GdiFlush();
    // Copied while the bitmap lives, since it owns the memory behind bits.
    std::vector<uint32_t> pixels(static_cast<const uint32_t*>(bits), static_cast<const uint32_t*>(bits) + side * side);
    ::SelectObject(dc.get(), old);
    // The top byte is no colour and may differ between a drawing and a capture, so it is cleared
    // on both sides.
    for (uint32_t& p : pixels) p &= 0x00FFFFFF;
    return pixels;
}

bool ShowsIcon(HWND button, HICON icon, int side) {
    if (!icon) return false;
    const std::vector<uint32_t> want = DrawnIcon(icon, side);
    RECT r;
    ::GetWindowRect(button, &r);
    // Halves are rounded down: in a button 75 wide, an icon of 32 starts 21 pixels in.
    const int left = r.left + (r.right - r.left - side) / 2, top = r.top + (r.bottom - r.top - side) / 2;
    std::vector<uint32_t> shown = CaptureScreen(RECT{left, top, left + side, top + side});
    for (uint32_t& p : shown) p &= 0x00FFFFFF;
    return !want.empty() && shown == want;
}

std::vector<uint32_t> ButtonPicture(HWND button) {
    RECT r;
    ::GetWindowRect(button, &r);
    ::InflateRect(&r, -3, -3);  // inside the frame a lit button draws
    std::vector<uint32_t> shown = CaptureScreen(r);
    for (uint32_t& p : shown) p &= 0x00FFFFFF;
    return shown;
}

}  // namespace qbt
