#include "u_Settings.h"

#include <commctrl.h>
#include <shellapi.h>
#include <windowsx.h>

#include "DataFolder.h"
#include "WindowDrag.h"
#include "SettingsCommands.h"
#include "placement.h"
#include "qb_version.h"
#include "ui_texts.h"
#include "u_main.h"

namespace qb {

namespace {

constexpr COLORREF kFormTop = RGB(255, 255, 255);
constexpr COLORREF kFormBottom = RGB(240, 240, 244);
constexpr COLORREF kStripTop = RGB(214, 228, 247);
constexpr COLORREF kStripBottom = RGB(255, 255, 255);
constexpr COLORREF kPageColor = RGB(255, 255, 255);
constexpr int kStripHeight = 15;
constexpr wchar_t kHomePage[] = L"https://quillbank.example.org/";

constexpr int kIdPages = 200;

// The form's gradient at a height, so labels drawn on it blend in.
COLORREF FormColorAt(int y) { return ui::GradientColorAt(kFormTop, kFormBottom, y, TfrmSettings::kClientHeight); }

}  // namespace

void TfrmSettings::Create(HWND owner, TfrmMain& main) {
    main_ = &main;
    RegisterClassOnce(kClass, CS_DBLCLKS, nullptr);
    const int x = (::GetSystemMetrics(SM_CXSCREEN) - kClientWidth) / 2;
    const int y = (::GetSystemMetrics(SM_CYSCREEN) - kClientHeight) / 2;
    CreateWin(WS_EX_TOPMOST | WS_EX_CONTROLPARENT, kClass, kTitle, WS_POPUP | WS_CLIPCHILDREN, x, y, kClientWidth,
              kClientHeight, owner);
    appIcon_.reset(static_cast<HICON>(::LoadImageW(ui::Instance(), MAKEINTRESOURCEW(1), IMAGE_ICON, 16, 16, 0)));
    const int logo = Scale(48, ui::ScreenDpi());  // the picture of that size in the icon
    logoIcon_.reset(static_cast<HICON>(::LoadImageW(ui::Instance(), MAKEINTRESOURCEW(1), IMAGE_ICON, logo, logo, 0)));
    tips_.Create(hwnd_);
    CreateControls();
    FormCreate();
    scaler_.Apply(hwnd_);
}

HWND TfrmSettings::MakeControl(HWND parent, const wchar_t* cls, const std::wstring& text, DWORD style, int x, int y,
                               int w, int h, int id, DWORD exStyle) {
    HWND c = ::CreateWindowExW(exStyle, cls, text.c_str(), WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ui::Instance(), nullptr);
    ::SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(ui::GetFont(L"Tahoma", 8)), FALSE);
    return c;
}

void TfrmSettings::CreateControls() {
    Panel2.Create(hwnd_, L"TPanel", L"Panel2", 0, 0, kClientWidth, kStripHeight, ui::TMyPanel::Frame::None,
                  kStripBottom);
    ui::TLabel3D::Style strip;
    strip.gradient = true;
    strip.from = kStripTop;
    strip.to = kStripBottom;
    strip.greyed = true;
    strip.font = ui::GetFont(L"Verdana", 7, false, true);
    // The gradient runs the strip's whole width; the close glyph sits on it.
    Time.Create(Panel2.Handle(), L"Настройки", 0, 0, kClientWidth, kStripHeight, strip);
    Time.OnMouse = [this](UINT msg, POINT pt, WPARAM keys) { drag_.OnMouse(hwnd_, Time.Handle(), msg, pt, keys); };

    ui::TLabel3D::Style glyph;
    glyph.from = RGB(255, 248, 220);
    glyph.border = true;
    glyph.handCursor = true;
    glyph.picture = [](HDC, const RECT&) {};  // the hint is its text; nothing to write in it
    bHide.Create(Time.Handle(), L"Свернуть", kClientWidth - 12, 3, 9, 9, glyph);
    bHide.OnClick = [this] { bHideClick(); };
    tips_.Add(bHide.Handle());

    PageControl1.Create(hwnd_, kIdPages, 4, 19, kClientWidth - 8, 176, ui::GetFont(L"Tahoma", 8));
    CreateSystemPage(PageControl1.AddPage(L"Системные", kPageColor));
    CreateProgramsPage(PageControl1.AddPage(L"Программы", kPageColor));
    CreatePluginsPage(PageControl1.AddPage(L"Плагины", kPageColor));
    CreateAboutPage(PageControl1.AddPage(L"О программе", kPageColor));
    PageControl1.SetActive(3);

    auto link = [](int top) {
        ui::TLabel3D::Style s;
        s.gradient = true;
        s.from = FormColorAt(top);
        s.to = FormColorAt(top + 16);
        s.link = true;
        s.handCursor = true;
        s.font = ui::GetFont(L"Verdana", 8, true);
        return s;
    };
    Label3D6.Create(hwnd_, L"Сохранить", 262, 199, 76, 16, link(199));
    Label3D6.OnClick = [this] { Label3D6Click(); };
    btnOk.Create(hwnd_, L"Закрыть", 344, 199, 64, 16, link(199));
    btnOk.OnClick = [this] { btnOkClick(); };
}

void TfrmSettings::CreateAboutPage(ui::TTabSheet& page) {
    HWND p = page.Handle();
    ui::TLabel3D::Style logo;
    logo.from = page.Color();
    logo.picture = [this](HDC dc, const RECT& r) {
        ::DrawIconEx(dc, r.left, r.top, logoIcon_.get(), r.right - r.left, r.bottom - r.top, 0, nullptr, DI_NORMAL);
    };
    imgLogo.Create(p, L"Quillbank 2 beta", 16, 16, 48, 48, logo);
    HWND title = MakeControl(p, WC_STATICW, kTitle, SS_NOPREFIX, 80, 18, 300, 18, -1);
    ::SendMessageW(title, WM_SETFONT, reinterpret_cast<WPARAM>(ui::GetFont(L"Verdana", 10, false, true)), FALSE);
    MakeControl(p, WC_STATICW, std::wstring(texts::AboutVersion(texts::BuildPlatform())), SS_NOPREFIX, 80, 42, 300, 16, -1);
    ui::TLabel3D::Style link;
    link.from = page.Color();
    link.link = true;
    link.handCursor = true;
    link.font = ui::GetFont(L"Verdana", 8, true);
    Label3D4.Create(p, kHomePage, 80, 64, 300, 16, link);
    Label3D4.OnClick = [this] { Label3D4Click(); };
    // The build's version, as the installer and the file's properties show it, and where
    // this copy keeps its data (beside it, or the user's folder when it cannot write there).
    MakeControl(p, WC_STATICW, std::wstring(L"Версия ") + QB_VERSION, SS_NOPREFIX, 80, 90, 300, 16, -1);
    MakeControl(p, WC_STATICW, L"Данные: " + DataDir(), SS_NOPREFIX | SS_PATHELLIPSIS, 80, 108, 310, 16, -1);
}

void TfrmSettings::FormCreate() {
    ui::SetOpacity(hwnd_, main_->Opt.PanelOpacity);
    ProgramsCreateStep();
    // Last: the plug-in list fills this window's list, and the plug-ins it starts may
    // show windows of their own.
    PluginsCreateStep();
}

void TfrmSettings::ShowSettings() {
    if (!Visible()) {
        FormShow();
        ::ShowWindow(hwnd_, SW_SHOW);
        ::SetFocus(PageControl1.Handle());
    }
    ::SetWindowPos(hwnd_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ::SetForegroundWindow(hwnd_);
}

void TfrmSettings::FormClose() {
    if (!Visible()) return;
    ProgramsCloseStep();
    main_->ShowPanel();
    ::ShowWindow(hwnd_, SW_HIDE);
    ::SetForegroundWindow(main_->Handle());
}

void TfrmSettings::FormDestroy() {
    PluginsDestroyStep();
    ProgramIcons.clear();
}

void TfrmSettings::btnOkClick() { FormClose(); }

void TfrmSettings::bHideClick() { FormClose(); }

void TfrmSettings::Label3D4Click() { ::ShellExecuteW(nullptr, L"open", kHomePage, nullptr, nullptr, SW_SHOW); }



void TfrmSettings::OnCommand(UINT id, HWND control) {
    if (id == IDCANCEL) {  // Esc
        btnOkClick();
        return;
    }
    if (!control) commands_.Run(id);
}

bool TfrmSettings::OnNotify(NMHDR& hdr) { return PageControl1.HandleNotify(hdr); }

LRESULT TfrmSettings::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_ERASEBKGND: {
        RECT rc;
        ::GetClientRect(hwnd_, &rc);
        ui::FillGradient(reinterpret_cast<HDC>(wParam), rc, kFormTop, kFormBottom, true);
        return 1;
    }
    case WM_COMMAND:
        if (!ui::ReflectNotification(msg, wParam, lParam)) OnCommand(LOWORD(wParam), reinterpret_cast<HWND>(lParam));
        return 0;
    case WM_NOTIFY:
        if (OnNotify(*reinterpret_cast<NMHDR*>(lParam))) return 0;
        break;
    case WM_HSCROLL:
        ui::ReflectNotification(msg, wParam, lParam);
        return 0;
    case WM_MEASUREITEM: {
        auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        if (m->CtlType == ODT_LISTBOX)
            m->itemHeight = m->CtlID == static_cast<UINT>(kIdPluginList) ? kPluginItemHeight : kProgramItemHeight;
        return TRUE;
    }
    case WM_DRAWITEM:
        ui::ReflectNotification(msg, wParam, lParam);
        return TRUE;
    case WM_CONTEXTMENU:
        if (ui::ReflectNotification(msg, wParam, lParam)) return 0;
        break;
    case WM_WINDOWPOSCHANGING:
        ui::SnapMoveToWorkArea(hwnd_, *reinterpret_cast<WINDOWPOS*>(lParam));
        break;
    case WM_DPICHANGED:
        scaler_.Change(hwnd_, ui::DpiOfChange(wParam), reinterpret_cast<const RECT*>(lParam));
        return 0;
    case WM_CLOSE:
        btnOkClick();
        return 0;
    case WM_DESTROY:
        FormDestroy();
        return 0;
    }
    return Default(msg, wParam, lParam);
}

}  // namespace qb
