#include "HeaderPaint.h"

#include "Controls.h"
#include "Handles.h"
#include "dpi.h"
#include "layout.h"

namespace qb {

// The header's colour at a given height, so the hot spots blend into the picture.
COLORREF HeaderColorAt(int y) { return ui::GradientColorAt(kHeaderTop, kHeaderBottom, y, kHeaderHeight); }

namespace {

void DrawSymbolText(HDC dc, const RECT& r, const wchar_t* text, int points, COLORREF color, int dpi) {
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, color);
    ui::SelectedObject font(dc, ui::GetFont(L"Verdana", points, false, true, dpi));
    RECT rc = r;
    ::DrawTextW(dc, text, -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void DrawRing(HDC dc, const RECT& r, int inset, COLORREF color, int width) {
    ui::UniquePen pen(::CreatePen(PS_SOLID, width, color));
    ui::SelectedObject usePen(dc, pen.get());
    ui::SelectedObject hollow(dc, ::GetStockObject(NULL_BRUSH));
    ::Ellipse(dc, r.left + inset, r.top + inset, r.right - inset, r.bottom - inset);
}

}  // namespace

// The symbols that the header picture shows for its hot spots, drawn at the DPI that
// *dpi holds when they are painted.
std::function<void(HDC, const RECT&)> Symbol(int which, const int* dpi) {
    return [which, dpi](HDC dc, const RECT& r) {
        const COLORREF ink = RGB(40, 70, 130);
        const auto S = [dpi](int px) { return Scale(px, *dpi); };
        switch (which) {
        case 6: DrawSymbolText(dc, r, L"QB", 8, ink, *dpi); break;
        case 5: {  // power
            DrawRing(dc, r, S(5), RGB(170, 30, 30), S(2));
            ui::UniquePen pen(::CreatePen(PS_SOLID, S(2), RGB(170, 30, 30)));
            ui::SelectedObject usePen(dc, pen.get());
            ::MoveToEx(dc, (r.left + r.right) / 2, r.top + S(3), nullptr);
            ::LineTo(dc, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
            break;
        }
        case 4:  // disc
            DrawRing(dc, r, S(3), ink, S(2));
            DrawRing(dc, r, S(10), ink, S(1));
            break;
        case 3: DrawSymbolText(dc, r, L"\u2699", 12, ink, *dpi); break;
        case 2: DrawSymbolText(dc, r, L"P", 11, RGB(30, 120, 60), *dpi); break;
        case 7: DrawSymbolText(dc, r, L"?", 12, ink, *dpi); break;
        }
    };
}

std::wstring FormatNow() {
    SYSTEMTIME st;
    ::GetLocalTime(&st);
    wchar_t date[128] = {}, time[128] = {};
    ::GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, date, 128);
    std::wstring text = date;
    // The "c" format leaves the time out at exactly midnight.
    if (st.wHour || st.wMinute || st.wSecond || st.wMilliseconds) {
        ::GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &st, nullptr, time, 128);
        text += L" ";
        text += time;
    }
    return text;
}

}  // namespace qb
