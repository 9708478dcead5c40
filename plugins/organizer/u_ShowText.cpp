#include "u_ShowText.h"

#include "OrgCommon.h"
#include "comma_text.h"

namespace qb::org {

namespace {
constexpr int kWidth = 266, kHeight = 228;
constexpr int kButton1Id = 1;
}  // namespace

void TfrmShowText::Create(HWND owner) {
    RegisterClassOnce(kClass, CS_DBLCLKS, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    // Marked as a parent of controls: the host's loop gives it the dialog keys (Enter and
    // Esc close it).
    CreateWin(WS_EX_TOPMOST | WS_EX_CONTROLPARENT, kClass, L"Напоминание...", WS_POPUP | WS_CLIPCHILDREN, 0, 0, kWidth,
              kHeight, owner);
    tips_.Create(hwnd_);
    // A 1-pixel black frame: the controls sit inside it.
    constexpr int b = 1;
    const int inner = kWidth - 2 * b;

    ui::TLabel3D::Style strip;
    strip.picture = [](HDC dc, const RECT& r) { PaintStrip(dc, r, {3}); };
    Time.Create(hwnd_, L"Time", b, b, inner, 13, strip);
    Time.OnMouse = [this](UINT msg, POINT, WPARAM) {
        if (msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN) StartSystemMove(hwnd_);
    };

    ui::TLabel3D::Style caption;
    caption.from = kStripColor;
    caption.greyed = true;
    caption.font = PxFont(L"Verdana", 9);
    lblCaption.Create(hwnd_, L"Напоминание...", b + 100, b, 78, 12, caption);
    lblCaption.OnMouse = Time.OnMouse;

    ui::TLabel3D::Style back;
    back.gradient = true;
    back.from = RGB(255, 255, 255);
    back.to = RGB(240, 241, 244);
    back.border = true;
    Label3D1.Create(hwnd_, L"", b, b + 13, inner, kHeight - 2 * b - 13, back);

    ui::TLabel3D::Style spot;
    spot.picture = [](HDC dc, const RECT& r) { PaintMark(dc, r); };
    bHide.Create(hwnd_, L"Свернуть", b + 3, b + 3, 8, 8, spot);
    bHide.OnClick = [this] { bHideClick(); };
    tips_.Add(bHide.Handle());

    memText = ::CreateWindowExW(0, L"Edit", L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY |
                                                    ES_AUTOVSCROLL | WS_BORDER,
                                b + 12, b + 20, 245, 169, hwnd_, nullptr, ui::Instance(), nullptr);
    ::SendMessageW(memText, WM_SETFONT, reinterpret_cast<WPARAM>(PxFont(L"MS Sans Serif", 13, true)), FALSE);
    ui::LeaveTabAndEscToForm(memText);
    Button1 = ::CreateWindowExW(0, L"Button", L"Закрыть", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                                b + 92, b + 196, 75, 25, hwnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kButton1Id)),
                                ui::Instance(), nullptr);
    ::SendMessageW(Button1, WM_SETFONT, reinterpret_cast<WPARAM>(PxFont(L"MS Sans Serif", 11)), FALSE);
    StackChildren(hwnd_, {bHide.Handle(), lblCaption.Handle(), Time.Handle(), memText, Button1, Label3D1.Handle()});
    scaler_.Apply(hwnd_);  // laid out at 96 DPI
}

void TfrmShowText::ShowReminder(const std::wstring& commaText) {
    std::wstring text;
    const std::vector<std::wstring> lines = FromCommaText(commaText);
    for (size_t i = 0; i < lines.size(); ++i) text += (i ? L"\r\n" : L"") + lines[i];
    ::SetWindowTextW(memText, text.c_str());
    if (!placed_) {
        // Centred on the screen the first time; later where the user left it.
        const int x = (::GetSystemMetrics(SM_CXSCREEN) - kWidth) / 2, y = (::GetSystemMetrics(SM_CYSCREEN) - kHeight) / 2;
        ::SetWindowPos(hwnd_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        placed_ = true;
    }
    ::ShowWindow(hwnd_, SW_SHOW);
    ::SetWindowPos(hwnd_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ::SetForegroundWindow(hwnd_);
}

LRESULT TfrmShowText::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_COMMAND:
        if (LOWORD(wParam) == kButton1Id && HIWORD(wParam) == BN_CLICKED) Button1Click();
        if (LOWORD(wParam) == IDCANCEL) Close();
        return 0;
    case WM_ACTIVATE:
        focus_.OnActivate(hwnd_, wParam);
        return 0;
    case WM_CTLCOLORSTATIC:  // the read-only memo keeps a white background
        return reinterpret_cast<LRESULT>(::GetStockObject(WHITE_BRUSH));
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        StartSystemMove(hwnd_);
        return 0;
    case WM_DPICHANGED:
        scaler_.Change(hwnd_, ui::DpiOfChange(wParam), reinterpret_cast<const RECT*>(lParam));
        return 0;
    case WM_CLOSE:
        Close();
        return 0;
    }
    return Default(msg, wParam, lParam);
}

}  // namespace qb::org
