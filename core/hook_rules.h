// What the mouse hook reports for one mouse event. Header-only and free of any
// runtime: it is compiled into quillbank.dll, which carries no C or C++ library.
#pragma once

namespace qb::hook {

constexpr int kHcAction = 0;
constexpr int kHcNoRemove = 3;
constexpr unsigned kWmLButtonDown = 0x0201;
constexpr unsigned kWmRButtonDown = 0x0204;
constexpr unsigned kWmMButtonDown = 0x0207;
constexpr unsigned kWmMButtonUp = 0x0208;

enum class Report {
    None,
    ShowPanel,          // send WM_SHOWPANEL
    HideIfOutsidePanel,  // send WM_HIDEPANEL when the cursor is outside the panel
    OfferRelease         // send WM_MIDDLERELEASE: the panel may have kept its press back
};

// Mouse moves fall through the first comparison of the message, so they cost a
// couple of compares before the hook passes them on. Middle releases are reported only
// while the panel asks for them (reportRelease nonzero).
constexpr Report Classify(int code, unsigned message, unsigned char onTop, unsigned char reportRelease = 0) {
    if (code != kHcAction && code != kHcNoRemove) return Report::None;
    if (message == kWmMButtonDown) return Report::ShowPanel;
    if ((message == kWmLButtonDown || message == kWmRButtonDown) && onTop == 0) return Report::HideIfOutsidePanel;
    if (message == kWmMButtonUp && reportRelease != 0) return Report::OfferRelease;
    return Report::None;
}

}  // namespace qb::hook
