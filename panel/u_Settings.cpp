#include "u_Settings.h"

#include <commctrl.h>
#include <shellapi.h>
#include <windowsx.h>

#include "Dialogs.h"
#include "DialogKeys.h"
#include "MyCtrls.h"
#include "placement.h"
#include "quillbank.h"
#include "settings_save.h"
#include "u_SettingsRegistry.h"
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
#if defined(_WIN64)
constexpr wchar_t kVersionText[] = L"version 2 (x64) beta version";
#else
constexpr wchar_t kVersionText[] = L"version 2 (x86) beta version";
#endif

enum : int {
    kIdPages = 200,
    kIdAutoLoad,
    kIdOnTop,
    kIdUseHook,
    kIdExplorer,
    kIdTrayIcon,
    kIdUseKey,
    kIdBlendValue,
    kIdIconsPerRow,
    kIdHotKey,
};

// The form's gradient at a height, so labels drawn on it blend in.
COLORREF FormColorAt(int y) {
    auto mix = [y](int a, int b) { return a + (b - a) * y / TfrmSettings::kClientHeight; };
    return RGB(mix(GetRValue(kFormTop), GetRValue(kFormBottom)), mix(GetGValue(kFormTop), GetGValue(kFormBottom)),
               mix(GetBValue(kFormTop), GetBValue(kFormBottom)));
}

// Alpha blending is on exactly when the window is not opaque.
void SetAlphaBlend(HWND window, int alpha) {
    if (!window) return;
    const LONG ex = ::GetWindowLongW(window, GWL_EXSTYLE);
    if (alpha != 255) {
        if (!(ex & WS_EX_LAYERED)) ::SetWindowLongW(window, GWL_EXSTYLE, ex | WS_EX_LAYERED);
        ::SetLayeredWindowAttributes(window, 0, static_cast<BYTE>(alpha), LWA_ALPHA);
    } else if (ex & WS_EX_LAYERED) {
        ::SetWindowLongW(window, GWL_EXSTYLE, ex & ~WS_EX_LAYERED);
    }
}

struct ClassQuery {
    const wchar_t* cls;
    HWND found;
};

BOOL CALLBACK MatchThreadWindow(HWND w, LPARAM lp) {
    auto* q = reinterpret_cast<ClassQuery*>(lp);
    wchar_t cls[64] = {};
    ::GetClassNameW(w, cls, 64);
    if (lstrcmpW(cls, q->cls) != 0) return TRUE;
    q->found = w;
    return FALSE;
}

// The item editor is created beside this window and not handed to it.
HWND ItemEditorWindow() {
    ClassQuery q{L"TfrmEdit", nullptr};
    ::EnumThreadWindows(::GetCurrentThreadId(), MatchThreadWindow, reinterpret_cast<LPARAM>(&q));
    return q.found;
}

std::wstring ProgramPath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return {};
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    // The explorer and the system start it from anywhere: always the absolute path.
    const DWORD full = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (full == 0) return path;
    std::wstring absolute(full, L'\0');
    const DWORD got = ::GetFullPathNameW(path.c_str(), full, absolute.data(), nullptr);
    absolute.resize(got < full ? got : 0);
    return absolute.empty() ? path : absolute;
}

bool Checked(HWND box) { return ::SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED; }
void SetChecked(HWND box, bool on) { ::SendMessageW(box, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0); }
int Position(HWND bar) { return static_cast<int>(::SendMessageW(bar, TBM_GETPOS, 0, 0)); }

}  // namespace

void TfrmSettings::Create(HWND owner, TfrmMain& main) {
    main_ = &main;
    RegisterClassOnce(kClass, CS_DBLCLKS, nullptr);
    const int x = (::GetSystemMetrics(SM_CXSCREEN) - kClientWidth) / 2;
    const int y = (::GetSystemMetrics(SM_CYSCREEN) - kClientHeight) / 2;
    CreateWin(WS_EX_TOPMOST | WS_EX_CONTROLPARENT, kClass, kTitle, WS_POPUP | WS_CLIPCHILDREN, x, y, kClientWidth,
              kClientHeight, owner);
    appIcon_.reset(static_cast<HICON>(::LoadImageW(ui::Instance(), MAKEINTRESOURCEW(1), IMAGE_ICON, 16, 16, 0)));
    logoIcon_.reset(static_cast<HICON>(::LoadImageW(ui::Instance(), MAKEINTRESOURCEW(1), IMAGE_ICON, 48, 48, 0)));
    tips_.Create(hwnd_);
    CreateControls();
    FormCreate();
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
    Time.Create(Panel2.Handle(), L"Настройки", 0, 0, kClientWidth - 14, kStripHeight, strip);
    Time.OnMouse = [this](UINT msg, POINT pt, WPARAM keys) { TimeMouse(msg, pt, keys); };

    ui::TLabel3D::Style glyph;
    glyph.from = RGB(255, 248, 220);
    glyph.border = true;
    glyph.handCursor = true;
    glyph.picture = [](HDC, const RECT&) {};  // the hint is its text; nothing to write in it
    bHide.Create(Panel2.Handle(), L"Свернуть", kClientWidth - 12, 3, 9, 9, glyph);
    bHide.OnClick = [this] { bHideClick(); };
    tips_.Add(bHide.Handle());

    PageControl1.Create(hwnd_, kIdPages, 4, 19, kClientWidth - 8, 176, ui::GetFont(L"Tahoma", 8));
    CreateSystemPage(PageControl1.AddPage(L"Системные", kPageColor));
    CreateProgramsPage(PageControl1.AddPage(L"Программы", kPageColor));
    PageControl1.AddPage(L"Плагины", kPageColor);  // filled by the plug-in host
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

void TfrmSettings::CreateSystemPage(ui::TTabSheet& page) {
    HWND p = page.Handle();
    constexpr DWORD box = BS_AUTOCHECKBOX | WS_TABSTOP;
    chbAutoLoad = MakeControl(p, WC_BUTTONW, L"Автозагрузка программы", box, 8, 6, 190, 18, kIdAutoLoad);
    chbOnTop = MakeControl(p, WC_BUTTONW, L"Не скрывать главное окно", box, 8, 26, 190, 18, kIdOnTop);
    chbUseHook = MakeControl(p, WC_BUTTONW, L"Показывать окно средней кнопкой", box, 8, 46, 190, 18, kIdUseHook);
    chbExplorer = MakeControl(p, WC_BUTTONW, L"Интегрировать в проводник", box, 204, 6, 188, 18, kIdExplorer);
    chbTrayIcon = MakeControl(p, WC_BUTTONW, L"Иконка в системном трее", box, 204, 26, 188, 18, kIdTrayIcon);
    chbUseKey = MakeControl(p, WC_BUTTONW, L"Использовать горячую клавишу", box, 204, 46, 188, 18, kIdUseKey);

    // A track bar's own text is its caption, so it can be found by what it sets.
    MakeControl(p, WC_STATICW, L"Прозрачность", SS_NOPREFIX, 8, 72, 188, 14, -1);
    trbBlendValue = MakeControl(p, TRACKBAR_CLASSW, L"Прозрачность", TBS_HORZ | TBS_AUTOTICKS | WS_TABSTOP, 4, 86,
                                192, 26, kIdBlendValue);
    ::SendMessageW(trbBlendValue, TBM_SETRANGE, FALSE, MAKELPARAM(50, 255));
    ::SendMessageW(trbBlendValue, TBM_SETTICFREQ, 25, 0);
    ::SendMessageW(trbBlendValue, TBM_SETPAGESIZE, 0, 10);
    MakeControl(p, WC_STATICW, L"Иконок в ряду", SS_NOPREFIX, 204, 72, 188, 14, -1);
    TrackBar1 = MakeControl(p, TRACKBAR_CLASSW, L"Иконок в ряду", TBS_HORZ | TBS_AUTOTICKS | WS_TABSTOP, 200, 86,
                            192, 26, kIdIconsPerRow);
    ::SendMessageW(TrackBar1, TBM_SETRANGE, FALSE, MAKELPARAM(7, 16));
    ::SendMessageW(TrackBar1, TBM_SETTICFREQ, 1, 0);
    ::SendMessageW(TrackBar1, TBM_SETPAGESIZE, 0, 1);

    MakeControl(p, WC_STATICW, L"Горячая клавиша", SS_NOPREFIX, 8, 122, 100, 14, -1);
    edtHotKey = MakeControl(p, WC_EDITW, L"", ES_AUTOHSCROLL | WS_TABSTOP, 112, 119, 160, 20, kIdHotKey,
                            WS_EX_CLIENTEDGE);
    ::SetWindowSubclass(edtHotKey, HotKeyEditProc, 1, reinterpret_cast<DWORD_PTR>(this));
    hints_[edtHotKey] = L"Нажмите нужную комбинацию клавиш";
    tips_.Add(edtHotKey);
}

void TfrmSettings::CreateAboutPage(ui::TTabSheet& page) {
    HWND p = page.Handle();
    ui::TLabel3D::Style logo;
    logo.from = page.Color();
    logo.picture = [this](HDC dc, const RECT& r) {
        ::DrawIconEx(dc, r.left, r.top, logoIcon_.get(), 48, 48, 0, nullptr, DI_NORMAL);
    };
    imgLogo.Create(p, L"Quillbank 2 beta", 16, 16, 48, 48, logo);
    HWND title = MakeControl(p, WC_STATICW, kTitle, SS_NOPREFIX, 80, 18, 300, 18, -1);
    ::SendMessageW(title, WM_SETFONT, reinterpret_cast<WPARAM>(ui::GetFont(L"Verdana", 10, false, true)), FALSE);
    MakeControl(p, WC_STATICW, kVersionText, SS_NOPREFIX, 80, 42, 300, 16, -1);
    ui::TLabel3D::Style link;
    link.from = page.Color();
    link.link = true;
    link.handCursor = true;
    link.font = ui::GetFont(L"Verdana", 8, true);
    Label3D4.Create(p, kHomePage, 80, 64, 300, 16, link);
    Label3D4.OnClick = [this] { Label3D4Click(); };
}

void TfrmSettings::FormCreate() {
    SetAlphaBlend(hwnd_, main_->Opt.PanelOpacity);
    ProgramsCreateStep();
    // The plug-in host loads its list and starts the auto-start plug-ins here.
}

void TfrmSettings::ShowSettings() {
    if (!Visible()) {
        FormShow();
        ::ShowWindow(hwnd_, SW_SHOW);
        ui::AttachDialogKeys(hwnd_);
        ::SetFocus(PageControl1.Handle());
    }
    ::SetWindowPos(hwnd_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ::SetForegroundWindow(hwnd_);
}

void TfrmSettings::FormShow() {
    const Options& o = main_->Opt;
    SetChecked(chbAutoLoad, AutostartExists());
    SetChecked(chbExplorer, ExplorerEntryExists());
    ::SendMessageW(TrackBar1, TBM_SETPOS, TRUE, o.IconsPerRow);
    ::SendMessageW(trbBlendValue, TBM_SETPOS, TRUE, o.PanelOpacity);
    trbBlendValueChange();
    SetChecked(chbOnTop, o.KeepOnTop);
    SetChecked(chbTrayIcon, o.ShowTrayIcon);
    SetChecked(chbUseHook, o.UseMouseHook);
    SetChecked(chbUseKey, o.UseHotKey);
    PendingHotKeyCode = static_cast<uint8_t>(o.HotKeyCode);
    PendingHotKeyModifiers = static_cast<uint8_t>(o.HotKeyModifiers);
    ShowHotKey();
    ProgramsShowStep();
}

void TfrmSettings::FormClose() {
    if (!Visible()) return;
    ProgramsCloseStep();
    ui::DetachDialogKeys(hwnd_);
    main_->ShowPanel();
    ::ShowWindow(hwnd_, SW_HIDE);
    ::SetForegroundWindow(main_->Handle());
}

void TfrmSettings::FormDestroy() {
    ui::DetachDialogKeys(hwnd_);
    ProgramIcons.clear();
}

void TfrmSettings::trbBlendValueChange() { SetAlphaBlend(hwnd_, Position(trbBlendValue)); }

void TfrmSettings::ShowHotKey() {
    const std::wstring text = HotKeyToText(PendingHotKeyModifiers, PendingHotKeyCode);
    ::SetWindowTextW(edtHotKey, text.c_str());
    ::SendMessageW(edtHotKey, EM_SETSEL, text.size(), text.size());
}

void TfrmSettings::edtHotKeyKeyDown(unsigned key) {
    const auto captured = CaptureHotKey(key, [](int vk) { return static_cast<int16_t>(::GetKeyState(vk)); });
    if (!captured) return;
    PendingHotKeyCode = captured->Code;
    PendingHotKeyModifiers = captured->Modifiers;
    ShowHotKey();
}

LRESULT CALLBACK TfrmSettings::HotKeyEditProc(HWND edit, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                              DWORD_PTR self) {
    auto* form = reinterpret_cast<TfrmSettings*>(self);
    switch (msg) {
    case WM_GETDLGCODE: {
        // Every key is the hotkey's, except Tab, which still moves the focus.
        const auto* m = reinterpret_cast<const MSG*>(lParam);
        const bool tab = m && (m->message == WM_KEYDOWN || m->message == WM_SYSKEYDOWN || m->message == WM_CHAR) &&
                         m->wParam == VK_TAB;
        return DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL | (tab ? 0 : DLGC_WANTALLKEYS);
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (wParam == VK_TAB) {
            // Reached only when no dialog manager took the Tab.
            const bool back = (::GetKeyState(VK_SHIFT) & 0x80) != 0;
            if (HWND next = ::GetNextDlgTabItem(form->hwnd_, edit, back)) ::SetFocus(next);
            return 0;
        }
        try {
            form->edtHotKeyKeyDown(static_cast<unsigned>(wParam));
        } catch (...) {
        }
        return 0;
    case WM_KEYUP:
    case WM_SYSKEYUP:
    case WM_CHAR:
    case WM_SYSCHAR:
    case WM_DEADCHAR:
    case WM_SYSDEADCHAR:
    // Nothing typed, pasted or cut ever reaches the box: it shows the captured key only.
    case WM_PASTE:
    case WM_CUT:
    case WM_CLEAR:
    case WM_UNDO:
    case WM_CONTEXTMENU:
        return 0;
    case WM_NCDESTROY:
        ::RemoveWindowSubclass(edit, HotKeyEditProc, id);
        break;
    }
    return ::DefSubclassProc(edit, msg, wParam, lParam);
}

void TfrmSettings::Label3D6Click() {
    Options& opt = main_->Opt;
    SystemOptions o;
    o.UseHotKey = opt.UseHotKey;
    o.HotKeyCode = opt.HotKeyCode;
    o.HotKeyModifiers = opt.HotKeyModifiers;
    o.UseMouseHook = opt.UseMouseHook;
    o.ShowTrayIcon = opt.ShowTrayIcon;
    o.KeepOnTop = opt.KeepOnTop;
    o.IconsPerRow = opt.IconsPerRow;
    o.PanelOpacity = opt.PanelOpacity;

    SystemChoices c;
    c.AutoLoad = Checked(chbAutoLoad);
    c.Explorer = Checked(chbExplorer);
    c.UseHotKey = Checked(chbUseKey);
    c.HotKeyCode = PendingHotKeyCode;
    c.HotKeyModifiers = PendingHotKeyModifiers;
    c.UseMouseHook = Checked(chbUseHook);
    c.ShowTrayIcon = Checked(chbTrayIcon);
    c.KeepOnTop = Checked(chbOnTop);
    c.IconsPerRow = Position(TrackBar1);
    c.Opacity = Position(trbBlendValue);

    HWND panel = main_->Handle();
    const std::wstring program = ProgramPath();
    SaveEffects e;
    e.WriteAutostart = [&](bool on) {
        std::wstring error;
        if (WriteAutostart(on, program, error)) return true;
        ui::ShowError(hwnd_, error);
        return false;
    };
    e.WriteExplorerEntry = [&](bool on) {
        std::wstring error;
        if (WriteExplorerEntry(on, program, error)) return true;
        ui::ShowError(hwnd_, error);
        return false;
    };
    e.ApplyOpacity = [&](int alpha) {
        SetAlphaBlend(panel, alpha);
        SetAlphaBlend(ItemEditorWindow(), alpha);
    };
    e.UnregisterHotKey = [&] { ::UnregisterHotKey(panel, opt.HotKeyAtom); };
    e.RegisterHotKey = [&](unsigned mods, unsigned code) {
        return ::RegisterHotKey(panel, opt.HotKeyAtom, mods, code) != FALSE;
    };
    e.ShowError = [&](const std::wstring& text) { ui::ShowError(hwnd_, text); };
    e.SetMouseHook = [&] { ::SetMouseHook(panel); };
    e.RemoveMouseHook = [] { ::RemoveMouseHook(); };
    e.RemoveTrayIcon = [&] { RemoveTrayIcon(panel, 0); };
    e.AddTrayIcon = [&] { AddTrayIcon(panel, 0, appIcon_.get(), kTitle, WM_TRAYNOTIFY); };
    e.SetOnTopValue = [](bool on) { ::SetOnTopValue(on); };
    e.AskYesNo = [&](const std::wstring& question) {
        return ::MessageBoxW(hwnd_, question.c_str(), kTitle, MB_YESNO | MB_ICONINFORMATION | MB_TOPMOST) == IDYES;
    };
    e.Restart = [&] { main_->Quit(true); };

    const SaveOutcome outcome = RunSave(o, c, e);
    // Also after a refused hotkey: the options keep the new pair (the next Save skips it).
    opt.UseHotKey = o.UseHotKey;
    opt.HotKeyCode = o.HotKeyCode;
    opt.HotKeyModifiers = o.HotKeyModifiers;
    opt.UseMouseHook = o.UseMouseHook;
    opt.ShowTrayIcon = o.ShowTrayIcon;
    opt.KeepOnTop = o.KeepOnTop;
    opt.IconsPerRow = o.IconsPerRow;
    opt.PanelOpacity = o.PanelOpacity;
    if (outcome == SaveOutcome::Done) FormClose();
}

void TfrmSettings::btnOkClick() { FormClose(); }

void TfrmSettings::bHideClick() { FormClose(); }

void TfrmSettings::Label3D4Click() { ::ShellExecuteW(nullptr, L"open", kHomePage, nullptr, nullptr, SW_SHOW); }

void TfrmSettings::TimeMouse(UINT msg, POINT pt, WPARAM keys) {
    switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        dragging_ = true;
        dragFrom_ = pt;
        ::SetCapture(Time.Handle());
        break;
    case WM_MOUSEMOVE:
        if (!dragging_) break;
        if (!(keys & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON))) {
            // The button went up where the picture did not see it.
            dragging_ = false;
            ::ReleaseCapture();
            break;
        }
        if (pt.x != dragFrom_.x || pt.y != dragFrom_.y) {
            const RECT r = Bounds();
            Move(r.left + pt.x - dragFrom_.x, r.top + pt.y - dragFrom_.y);
        }
        break;
    case WM_LBUTTONUP:
        if (dragging_) ::ReleaseCapture();
        dragging_ = false;
        break;
    }
}

void TfrmSettings::SnapPosition(WINDOWPOS& pos) const {
    if (pos.flags & SWP_NOMOVE) return;
    RECT now;
    ::GetWindowRect(hwnd_, &now);
    const int width = now.right - now.left, height = now.bottom - now.top;
    if (!(pos.flags & SWP_NOSIZE) && (pos.cx != width || pos.cy != height)) return;
    RECT target{pos.x, pos.y, pos.x + width, pos.y + height};
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    ::GetMonitorInfoW(::MonitorFromRect(&target, MONITOR_DEFAULTTONEAREST), &mi);
    const Point p = SnapToWorkArea(Point{pos.x, pos.y}, width, height,
                                   Rect{mi.rcWork.left, mi.rcWork.top, mi.rcWork.right, mi.rcWork.bottom});
    pos.x = p.X;
    pos.y = p.Y;
}

void TfrmSettings::OnCommand(UINT id, UINT code, HWND control) {
    if (id == IDCANCEL) {  // Esc
        btnOkClick();
        return;
    }
    if (control && control == lbxPrograms) {
        if (code == LBN_SELCHANGE) lbxProgramsClick();
        return;
    }
    if (control && code == BN_CLICKED) {
        if (control == btmAddProg) btmAddProgClick();
        if (control == btnDelProg) btnDelProgClick();
        return;
    }
    if (!control) commands_.Run(id);
}

bool TfrmSettings::OnNotify(NMHDR& hdr) {
    if (PageControl1.HandleNotify(hdr)) return true;
    if (hdr.hwndFrom == tips_.Handle() && hdr.code == TTN_GETDISPINFOW) {
        auto& info = reinterpret_cast<NMTTDISPINFOW&>(hdr);
        HWND control = reinterpret_cast<HWND>(hdr.idFrom);
        const auto hint = hints_.find(control);
        tipText_.assign(hint != hints_.end() ? hint->second : std::wstring());
        if (hint == hints_.end()) {
            const int n = ::GetWindowTextLengthW(control);
            tipText_.resize(static_cast<size_t>(n) + 1);
            tipText_.resize(static_cast<size_t>(::GetWindowTextW(control, tipText_.data(), n + 1)));
        }
        info.lpszText = tipText_.data();
        return true;
    }
    return false;
}

LRESULT TfrmSettings::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_ERASEBKGND: {
        RECT rc;
        ::GetClientRect(hwnd_, &rc);
        ui::FillGradient(reinterpret_cast<HDC>(wParam), rc, kFormTop, kFormBottom, true);
        return 1;
    }
    case WM_COMMAND:
        OnCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
        return 0;
    case WM_NOTIFY:
        if (OnNotify(*reinterpret_cast<NMHDR*>(lParam))) return 0;
        break;
    case WM_HSCROLL:
        if (reinterpret_cast<HWND>(lParam) == trbBlendValue) trbBlendValueChange();
        return 0;
    case WM_MEASUREITEM: {
        auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        if (m->CtlType == ODT_LISTBOX) m->itemHeight = kProgramItemHeight;
        return TRUE;
    }
    case WM_DRAWITEM: {
        const auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (d->hwndItem == lbxPrograms) lbxProgramsDrawItem(*d);
        return TRUE;
    }
    case WM_CONTEXTMENU:
        if (reinterpret_cast<HWND>(wParam) == lbxPrograms) {
            POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            if (pt.x == -1 && pt.y == -1) {  // from the keyboard: at the list
                RECT r;
                ::GetWindowRect(lbxPrograms, &r);
                pt = {r.left + 8, r.top + 8};
            }
            pmuPrograms.Popup(hwnd_, pt.x, pt.y);
            return 0;
        }
        break;
    case WM_WINDOWPOSCHANGING:
        SnapPosition(*reinterpret_cast<WINDOWPOS*>(lParam));
        break;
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
