#include "u_main.h"

#include <commctrl.h>
#include <oleacc.h>
#include <shellapi.h>

#include <utility>

#include "Commands.h"
#include "Dialogs.h"
#include "MyCtrls.h"
#include "cp1251.h"
#include "forwarded_path.h"
#include "hotkey_text.h"
#include "layout.h"
#include "quillbank.h"
#include "text_rules.h"
#include "ui_texts.h"
#include "u_Edit.h"
#include "PluginGuard.h"
#include "Power.h"
#include "WindowDpi.h"
#include "WindowDrag.h"
#include "u_Funcs.h"
#include "u_Settings.h"

namespace qb {

namespace {

constexpr COLORREF kHeaderTop = RGB(214, 228, 247);
constexpr COLORREF kHeaderBottom = RGB(255, 255, 255);
constexpr UINT_PTR kTimer1 = 1;
constexpr UINT_PTR kTimerReport = 5;  // retries a report that could not be shown
constexpr UINT_PTR kTimerBuild = 4;   // reads the shown tab's icons, then makes the other tabs' windows, in idle time
constexpr UINT WM_REPORTMISSING = WM_APP + 1;
constexpr UINT WM_AFTERSHOW = WM_APP + 2;  // what a shown panel does once it is up
constexpr UINT WM_PLUGINNOTIFY = 0x8504;

// The header's colour at a given height, so the hot spots blend into the picture.
COLORREF HeaderColorAt(int y) { return ui::GradientColorAt(kHeaderTop, kHeaderBottom, y, kHeaderHeight); }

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

// The header's hot spots: their left edges at 96 DPI (all 26 x 26 at 19 from the top).
struct HeaderSpot {
    int which, x;
    const wchar_t* hint;
};
constexpr HeaderSpot kSpots[] = {{6, 15, L"QB Меню"},   {5, 54, L"Меню OFF"}, {4, 94, L"CD-ROM"},
                                 {3, 137, L"Настройки"}, {2, 174, L"Plugins"}, {7, 217, L"Помощь"}};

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

}  // namespace

TfrmMain::TfrmMain(HWND appWindow, std::vector<std::wstring> args) : app_(appWindow), args_(std::move(args)) {}

TfrmMain::~TfrmMain() {
    if (hwnd_) ::DestroyWindow(hwnd_);
}

void TfrmMain::Create() {
    RegisterClassOnce(kClass, CS_DBLCLKS, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    // The tray's small icon: 16 pixels at 100 %, as the system asks for it at its DPI.
    const int small = ::GetSystemMetrics(SM_CXSMICON) > 0 ? ::GetSystemMetrics(SM_CXSMICON) : 16;
    appIcon_.reset(
        static_cast<HICON>(::LoadImageW(ui::Instance(), MAKEINTRESOURCEW(1), IMAGE_ICON, small, small, 0)));
    // Owned by the hidden application window: no taskbar button of its own.
    CreateWin(WS_EX_TOPMOST, kClass, kTitle, WS_POPUP | WS_CLIPCHILDREN, 433, 236, 262, kDesignedPanelHeight, app_);
    // Every size below is given at 96 DPI and scaled to the monitor the panel is on.
    dpi_ = ui::WindowDpi(hwnd_);
    if (dpi_ != kBaseDpi)
        ::SetWindowPos(hwnd_, nullptr, 0, 0, S(262), S(kDesignedPanelHeight), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    tips_.Create(hwnd_);
    CreateControls();
    StartUp();
    NoteMissingWindows();
    // Created visible: shown at the position read, once the start-up sequence has run;
    // as the panel pops up, its buttons are erased with the paint that follows.
    ::SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW | SWP_DEFERERASE);
    FormShow();  // no WM_SHOWWINDOW comes from SetWindowPos
    ::SetTimer(hwnd_, kTimer1, 50, nullptr);
}

void TfrmMain::CreateControls() {
    RECT rc;
    ::GetClientRect(hwnd_, &rc);
    const int width = rc.right;
    Panel2.Create(hwnd_, L"TPanel", L"Panel2", 0, 0, width, S(kHeaderHeight), ui::TMyPanel::Frame::Single,
                  kHeaderBottom);

    ui::TLabel3D::Style picture;
    picture.gradient = true;
    picture.from = kHeaderTop;
    picture.to = kHeaderBottom;
    picture.picture = [this](HDC dc, const RECT& r) {
        RECT title = r;
        title.left = S(14);
        title.top = S(2);
        title.bottom = S(17);
        ::SetBkMode(dc, TRANSPARENT);
        ::SetTextColor(dc, RGB(40, 70, 130));
        ui::SelectedObject font(dc, ui::GetFont(L"Verdana", 7, false, true, dpi_));
        ::DrawTextW(dc, kTitle, -1, &title, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    };
    Label3D1.Create(Panel2.Handle(), L"Label3D1", 0, 0, width, S(kHeaderHeight), picture);
    Label3D1.OnMouse = [this](UINT msg, POINT pt, WPARAM keys) { DragMouse(Label3D1.Handle(), msg, pt, keys); };
    ::SetWindowLongW(Label3D1.Handle(), GWL_STYLE, ::GetWindowLongW(Label3D1.Handle(), GWL_STYLE) | WS_CLIPCHILDREN);

    ui::TLabel3D::Style cream;
    cream.from = RGB(255, 248, 220);
    cream.border = true;
    cream.handCursor = true;
    cream.picture = [](HDC, const RECT&) {};
    bHide.Create(Label3D1.Handle(), L"Свернуть", S(3), S(3), S(8), S(8), cream);
    tips_.Add(bHide.Handle());
    bHide.OnClick = [this] { ::PostMessageW(hwnd_, WM_CLOSE, 0, 0); };

    for (size_t i = 0; i < std::size(kSpots); ++i) {
        const HeaderSpot& s = kSpots[i];
        ui::TLabel3D::Style st;
        st.gradient = true;
        st.from = HeaderColorAt(19);
        st.to = HeaderColorAt(45);
        st.handCursor = true;
        st.picture = Symbol(s.which, &dpi_);
        SpotLabel(i).Create(Label3D1.Handle(), s.hint, S(s.x), S(19), S(26), S(26), st);
        tips_.Add(SpotLabel(i).Handle());
    }

    ui::TLabel3D::Style clock;
    clock.gradient = true;
    clock.from = HeaderColorAt(50);
    clock.to = HeaderColorAt(64);
    clock.centred = true;
    clock.greyed = true;
    clock.font = ui::GetFont(L"Verdana", 7, false, false, dpi_);
    Label3D9.Create(Label3D1.Handle(), L"Panel", S(36), S(50), S(193), S(14), clock);

    pnlActivePanel.Create(hwnd_, L"TPanel", L"", 0, S(kHeaderHeight), width, S(kTabBarHeight),
                          ui::TMyPanel::Frame::Single, RGB(236, 240, 248));
    pnlActivePanel.ShowCaption = true;
    pnlActivePanel.Font = ui::GetFont(L"Verdana", 7, false, false, dpi_);
    pnlActivePanel.OnContextMenu = [this](POINT pt, HWND) { pmuPanels.Popup(hwnd_, pt.x, pt.y); };
    pnlActivePanel.OnMouse = [this](UINT msg, POINT pt, WPARAM keys) {
        DragMouse(pnlActivePanel.Handle(), msg, pt, keys);
        // A click is a press and release; the release that ends a double-click is none.
        if (msg == WM_LBUTTONDOWN) tabBarPressed_ = true;
        if (msg == WM_LBUTTONUP && tabBarPressed_) HideInlineEditor();  // pnlActivePanelClick
        if (msg == WM_LBUTTONUP) tabBarPressed_ = false;
    };
    pnlActivePanel.OnDoubleClick = [this] {  // pnlActivePanelDblClick: the hint stays as it was
        tabBarPressed_ = false;
        ShowInlineEditor(panel_ ? ShownTabName() : L"", 0, L"");
    };
    edtPanelRename = ::CreateWindowExW(0, L"EDIT", L"", WS_CHILD | ES_AUTOHSCROLL, (width - S(161)) / 2, S(1), S(161),
                                       S(12), pnlActivePanel.Handle(), nullptr, ui::Instance(), nullptr);
    ::SendMessageW(edtPanelRename, WM_SETFONT, reinterpret_cast<WPARAM>(ui::GetFont(L"Verdana", 7, false, false, dpi_)),
                   0);
    ::SetWindowSubclass(edtPanelRename, EditProc, 1, reinterpret_cast<DWORD_PTR>(this));
    BuildButtonMenus();
    // Menus that suspend hiding while they are open: a click on them is outside the panel.
    for (ui::TMyExtPopupMenu* m : {&pmuPanels, &pmuButtons, &pmuQB, &pmuCdRom, &pmuOFF}) {
        if (m != &pmuButtons) m->OnPopup = [] { SetTempOnTopValue(TRUE); };  // pmuButtonsPopup raises it too
        m->OnHide = [] { SetTempOnTopValue(FALSE); };
    }
    BuildTrayMenu();
    BuildQBMenu();
    BuildPowerMenu();
    Label3D5.OnClick = [this] { PopupAtCursor(pmuOFF); };
    Label3D6.OnClick = [this] { PopupAtCursor(pmuQB); };
    Label3D3.OnClick = [this] {
        HidePanel();
        if (frmSettings_) frmSettings_->ShowSettings();
    };
    plugins_ = std::make_unique<TPluginsList>(app_, hwnd_, pmuPlugins, trayPlugins_);
    plugins_->OnSaveNeeded = [this] { PluginListChanged(); };
    Label3D2.OnClick = [this] { PopupAtCursor(pmuPlugins); };
    Label3D2.OnContextMenu = [this](POINT p) { pmuPlugins.Popup(hwnd_, p.x, p.y); };
    Label3D4.OnClick = [this] {
        POINT p;
        ::GetCursorPos(&p);
        cd_.Label3D4Click(hwnd_, p);
    };
    Label3D4.OnContextMenu = [this](POINT p) { pmuCdRom.Popup(hwnd_, p.x, p.y); };
    Label3D7.OnClick = [this] {
        ::MessageBoxW(hwnd_, std::wstring(texts::kHelp).c_str(), kTitle, MB_OK);
    };

    Panel1.Create(hwnd_, L"TPanel", L"Panel1", 0, Panel1Top(dpi_), width, rc.bottom - Panel1Top(dpi_),
                  ui::TMyPanel::Frame::Single, RGB(255, 255, 255));

    PanelHost host;
    host.ButtonArea = Panel1.Handle();
    host.TabMenu = &pmuPanels;
    host.Tips = &tips_;
    host.IconsPerRow = [this] { return Opt.IconsPerRow; };
    host.Dpi = [this] { return dpi_; };
    host.SetPanelHeight = [this](int height) {
        RECT r;
        ::GetWindowRect(hwnd_, &r);
        ::SetWindowPos(hwnd_, nullptr, 0, 0, r.right - r.left, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    };
    host.ShowTabName = [this](const std::wstring& name) { pnlActivePanel.SetText(name); };
    host.ButtonClicked = [this](int tag) {
        if (panel_->Model().ValidItem(tag)) OpenItem(panel_->Model().Item(tag).Data, hwnd_);
    };
    host.TabChosen = [this](int tab) { panel_->SelectTab(tab); };
    host.PageMenu = [this](HWND source, POINT pt) {
        menuButton_ = source;
        pmuButtons.Popup(hwnd_, pt.x, pt.y);
    };
    host.IconsToRead = [this] {
        // A timer's tick comes only when nothing else waits (at start, after the first paint).
        if (!startingUp_) ::SetTimer(hwnd_, kTimerBuild, USER_TIMER_MINIMUM, nullptr);
    };
    host.ButtonDragStarted = [this](int tag, POINT from) { return buttonDrag_ && buttonDrag_->Start(tag, from); };
    panel_ = std::make_unique<PanelContent>(std::move(host));
    // Any change but the putting back ends what can be put back, any but a move the move
    // that can be undone; every change of what is stored is saved soon.
    panel_->Changed = [this](PanelChange kind) {
        if (kind == PanelChange::Show) return;
        if (kind != PanelChange::Restore) ForgetDeletion();
        if (kind != PanelChange::Move && buttonDrag_) buttonDrag_->ModelChanged();
        SettingsChanged();
    };
    buttonDrag_ = std::make_unique<ButtonDrag>(*panel_, hwnd_, pnlActivePanel.Handle(), pmuPanels);
    PanelKeys::Host keys;
    keys.Panel = hwnd_;
    keys.Editor = edtPanelRename;
    keys.Content = panel_.get();
    keys.IconsPerRow = [this] { return Opt.IconsPerRow; };
    keys.Hide = [this] { HidePanel(); };
    keys_ = std::make_unique<PanelKeys>(std::move(keys));
    pnlActivePanel.Accessible = TabBarAccessible();
}

// The tab bar shows only the shown tab's name; readers learn of every tab, and can choose one.
std::shared_ptr<const ui::AccessibleInfo> TfrmMain::TabBarAccessible() {
    auto info = std::make_shared<ui::AccessibleInfo>();
    info->Role = ROLE_SYSTEM_PAGETABLIST;
    info->DefaultAction = L"Переключить";
    info->Parts = [this] {
        std::vector<ui::AccessiblePart> parts;
        RECT bar;
        ::GetWindowRect(pnlActivePanel.Handle(), &bar);
        const PanelModel& m = panel_->Model();
        for (int t = 0; t < m.TabCount(); ++t) {
            const bool shown = t == m.ActiveTab();
            const long state = STATE_SYSTEM_SELECTABLE | (shown ? STATE_SYSTEM_SELECTED : STATE_SYSTEM_OFFSCREEN);
            parts.push_back({m.Tab(t).Name, ROLE_SYSTEM_PAGETAB, state, bar});
        }
        return parts;
    };
    info->DoDefault = [this](long child) {
        if (child >= 1 && child <= panel_->Model().TabCount()) panel_->SelectTab(static_cast<int>(child - 1));
    };
    return info;
}

void TfrmMain::LayoutButtonArea() {
    RECT rc;
    ::GetClientRect(hwnd_, &rc);
    const int top = Panel1Top(dpi_);
    Panel2.SetBounds(0, 0, rc.right, S(kHeaderHeight));
    Label3D1.SetBounds(0, 0, rc.right, S(kHeaderHeight));
    pnlActivePanel.SetBounds(0, S(kHeaderHeight), rc.right, S(kTabBarHeight));
    Panel1.SetBounds(0, top, rc.right, rc.bottom - top);
    if (!panel_) return;
    panel_->View().ResizePages(rc.right, rc.bottom - top);
}

ui::TLabel3D& TfrmMain::SpotLabel(size_t i) {
    ui::TLabel3D* labels[] = {&Label3D6, &Label3D5, &Label3D4, &Label3D3, &Label3D2, &Label3D7};
    return *labels[i];
}

// Moved to a monitor of another DPI: every size and font again from the 96-DPI figures,
// the icons at the new size, and the window where the system suggests.
void TfrmMain::OnDpiChanged(int dpi, const RECT* suggested) {
    if (dpi <= 0 || dpi == dpi_) return;
    dpi_ = dpi;
    HFONT small = ui::GetFont(L"Verdana", 7, false, false, dpi_);
    pnlActivePanel.Font = small;
    Label3D9.GetStyle().font = small;
    ::SendMessageW(edtPanelRename, WM_SETFONT, reinterpret_cast<WPARAM>(small), 0);
    bHide.SetBounds(S(3), S(3), S(8), S(8));
    for (size_t i = 0; i < std::size(kSpots); ++i) SpotLabel(i).SetBounds(S(kSpots[i].x), S(19), S(26), S(26));
    Label3D9.SetBounds(S(36), S(50), S(193), S(14));
    RECT r{};
    ::GetWindowRect(hwnd_, &r);
    if (suggested) r = *suggested;
    // The width and height follow the buttons, whatever size the system suggests.
    ::SetWindowPos(hwnd_, nullptr, r.left, r.top, PanelWidth(Opt.IconsPerRow, dpi_), r.bottom - r.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    if (panel_) panel_->View().DpiChanged();  // the buttons, their icons and the height
    LayoutButtonArea();
    if (::IsWindowVisible(edtPanelRename)) {
        RECT c;
        ::GetClientRect(hwnd_, &c);
        ::SetWindowPos(edtPanelRename, nullptr, (c.right - S(161)) / 2, S(1), S(161), S(12), SWP_NOZORDER);
    }
    ::RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    KeepOnScreen();
}

void TfrmMain::StartUp() {
    // What is read, and the default tab, are on disk already or need not be.
    loading_ = true;
    LoadSettings();
    if (panel_->Model().TabCount() == 0) panel_->Change(PanelChange::Edit, [](PanelModel& m) { m.AddTab(L"New"); });
    loading_ = false;
    // The first paint waits for no icon file: the icons follow once the panel is up.
    panel_->SelectTab(0);
    SetOnTopValue(Opt.KeepOnTop);
    ApplyTrigger();
    ui::SetOpacity(hwnd_, Opt.PanelOpacity);
    if (Opt.UseMouseHook && !SetMouseHook(hwnd_)) ui::ShowError(hwnd_, std::wstring(texts::kHookError));
    HotKeyAtom = ::GlobalAddAtomW(kHotKeyAtomName);
    if (Opt.UseHotKey && !::RegisterHotKey(hwnd_, HotKeyAtom, Opt.HotKeyModifiers, Opt.HotKeyCode)) {
        ui::ShowError(hwnd_, texts::StartHotKeyError(HotKeyToText(static_cast<uint8_t>(Opt.HotKeyModifiers),
                                                                  static_cast<uint8_t>(Opt.HotKeyCode))));
    }
    ::DragAcceptFiles(hwnd_, TRUE);
    if (Opt.ShowTrayIcon) ShowTrayIcon();
    RECT r;
    ::GetWindowRect(hwnd_, &r);
    ::SetWindowPos(hwnd_, nullptr, 0, 0, PanelWidth(Opt.IconsPerRow, dpi_), r.bottom - r.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    for (const auto& a : args_) AddPath(a);
    monitors_ = ui::ReadMonitors();
    KeepOnScreen();
    cd_.BuildCdMenu();
    // Asked once: the answer holds for the whole run.
    menus::MenuState power;
    power.SuspendAllowed = IsSuspendAllowed();
    power.HibernateAllowed = IsHibernateAllowed();
    ui::ApplyRules(pmuOFF, menus::kPowerMenu, power);
    SetText(kTitle);
    Panel1.SetColor(RGB(255, 255, 255));
}

// A stored place across the screen's edge (a wider panel after a restart, a work area
// that shrank) or on a monitor that is gone: the panel comes wholly onto the nearest
// monitor's work area, and the place saved at exit follows.
void TfrmMain::KeepOnScreen() {
    RECT r;
    if (!::GetWindowRect(hwnd_, &r)) return;
    const std::optional<MonitorArea> monitor = ui::MonitorOf(monitors_, r);
    if (!monitor) return;
    const Point at = KeepInside(ui::ToRect(r), monitor->Work);
    if (at.X != r.left || at.Y != r.top)
        ::SetWindowPos(hwnd_, nullptr, at.X, at.Y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TfrmMain::ShowTrayIcon() {
    ::KillTimer(hwnd_, kTimerTray);
    trayRetries_ = 0;
    if (!AddTrayIcon(hwnd_, 0, appIcon_.get(), kTitle, WM_TRAYNOTIFY)) ::SetTimer(hwnd_, kTimerTray, 2000, nullptr);
}

void TfrmMain::RetryTrayIcon() {
    constexpr int kTries = 15;
    if (!Opt.ShowTrayIcon || AddTrayIcon(hwnd_, 0, appIcon_.get(), kTitle, WM_TRAYNOTIFY) || ++trayRetries_ >= kTries)
        ::KillTimer(hwnd_, kTimerTray);
}

void TfrmMain::ShutDown() {
    if (shutDownDone_) return;
    shutDownDone_ = true;
    ::KillTimer(hwnd_, kTimerTray);
    ::KillTimer(hwnd_, kTimer1);
    ::KillTimer(hwnd_, kSaveTimer);
    RemoveTrayIcon(hwnd_, 0);
    SaveSettings();
    // A failed write is reported; the plug-ins are still stopped.
    plugins_->SavePluginList();
    plugins_->RemoveAllPlugins();
    panel_->View().RemoveAll();
    Opt.ExcludedPrograms.clear();
    if (Opt.UseMouseHook) RemoveMouseHook();
    if (Opt.UseHotKey) ::UnregisterHotKey(hwnd_, HotKeyAtom);
    ::GlobalDeleteAtom(HotKeyAtom);
}

void TfrmMain::AddPath(const std::wstring& received) {
    const TMyFileInfo info = ReadFileInfo(received);
    const DWORD attributes = ::GetFileAttributesW(info.Path.c_str());
    if (attributes == FILE_ATTRIBUTE_DIRECTORY) {
        AddButton({info.Path, kKindFolder, L"", info.IconFile, info.IconIndex, info.WorkDir, info.Params, info.ShowCmd});
    } else {
        AddButton({info.Path, kKindFile, NameWithoutExt(received), info.IconFile, info.IconIndex, info.WorkDir,
                   info.Params, info.ShowCmd});
    }
}

void TfrmMain::ShowPanel() { ShowPanelAt(nullptr); }

// As a bare window shows: placed, on top and shown in one step, then the foreground.
// Painting waits for the paint that follows; the trim waits until the panel is up.
void TfrmMain::ShowPanelAt(const POINT* at) {
    UINT flags = SWP_NOSIZE | SWP_SHOWWINDOW | SWP_DEFERERASE;
    if (!at) flags |= SWP_NOMOVE;
    ::SetWindowPos(hwnd_, HWND_TOPMOST, at ? at->x : 0, at ? at->y : 0, 0, 0, flags);
    if (::GetForegroundWindow() != hwnd_ && !::SetForegroundWindow(hwnd_)) TakeForeground();
    FormShow();  // no WM_SHOWWINDOW comes from SetWindowPos
}

void TfrmMain::HidePanel() { ::ShowWindow(hwnd_, SW_HIDE); }

void TfrmMain::Quit(bool restart) {
    RestartRequested = restart;
    ::PostQuitMessage(0);
}

void TfrmMain::Timer1Timer() {
    const std::wstring now = FormatNow();
    if (Label3D9.Text() != now) Label3D9.SetText(now);
}

bool TfrmMain::OnCopyData(const COPYDATASTRUCT* data) {
    if (!data || !data->lpData || data->cbData == 0) return false;
    // Any program can send this: only a path as a second copy sends it becomes a button.
    const std::optional<std::wstring> path =
        ForwardedPath(std::string_view(static_cast<const char*>(data->lpData), data->cbData));
    if (!path) return false;  // the sender learns it was not taken
    ReceivePath(*path);
    return true;
}

void TfrmMain::ReceivePath(const std::wstring& path) {
    if (startingUp_)
        heldPaths_.push_back(path);
    else
        AddPath(path);
}

bool TfrmMain::HoldDuringStartUp(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_DROPFILES:
    case WM_PLUGINNOTIFY:
        heldPosts_.push_back(MSG{hwnd_, msg, wParam, lParam, 0, {}});
        return true;
    case WM_HOTKEY:
    case WM_SHOWPANEL:
    case WM_MIDDLERELEASE:
    case WM_HIDEPANEL:
    case WM_TRAYNOTIFY:
        return true;  // the panel shows itself when its start is over
    case WM_ENDSESSION:
        return true;  // nothing has changed yet: the files stay as they were read
    }
    return false;
}

void TfrmMain::FinishStartUp() {
    if (!startingUp_) return;
    startingUp_ = false;
    // A timer's tick comes only when nothing else waits: the panel is up first.
    ::SetTimer(hwnd_, kTimerBuild, USER_TIMER_MINIMUM, nullptr);
    for (const auto& path : std::exchange(heldPaths_, {})) AddPath(path);
    for (const MSG& m : std::exchange(heldPosts_, {})) ::PostMessageW(hwnd_, m.message, m.wParam, m.lParam);
}

void TfrmMain::BuildTrayMenu() {
    ui::BuildFromTable(pmuTray, menus::kTrayMenu, [this](UINT id) { OnCommand(id, nullptr); },
                       [this](const menus::Menu&) { return &trayPlugins_; });
}

void TfrmMain::BuildQBMenu() {
    ui::BuildFromTable(pmuQB, menus::kQBMenu, [this](UINT id) { OnCommand(id, nullptr); },
                       [this](const menus::Menu& sub) { return &sub == &menus::kQBAddMenu ? &pmuQBAdd : &pmuQBWindows; });
}

void TfrmMain::PopupAtCursor(ui::PopupMenu& menu) {
    POINT p;
    ::GetCursorPos(&p);
    menu.Popup(hwnd_, p.x, p.y);
}

void TfrmMain::TogglePanel() {
    if (::IsWindowVisible(hwnd_))
        HidePanel();
    else
        ShowPanel();
}

bool TfrmMain::IsExcluded(POINT p) const {
    if (Opt.ExcludedPrograms.empty()) return false;
    HWND under = ::WindowFromPoint(p);
    // The owning process alone first: a middle click must not walk every process.
    DWORD pid = 0;
    std::wstring name;
    if (::IsWindow(under) && ::GetWindowThreadProcessId(under, &pid)) name = GetProcessModuleName(pid, true);
    if (name.empty()) name = GetWindowProgram(under);
    for (const auto& entry : Opt.ExcludedPrograms)
        if (entry == name) return true;
    return false;
}

void TfrmMain::TogglePanelAt(POINT p) {
    if (::IsWindowVisible(hwnd_)) {
        HidePanel();
        return;
    }
    RECT r;
    ::GetWindowRect(hwnd_, &r);
    const std::optional<MonitorArea> monitor = ui::MonitorOf(monitors_, RECT{p.x, p.y, p.x + 1, p.y + 1});
    // No monitor known (never seen): it shows where it stands.
    const Point at = PlaceAtCursor(Point{p.x, p.y}, r.right - r.left, r.bottom - r.top,
                                   monitor ? monitor->Monitor : ui::ToRect(r));
    const POINT place{at.X, at.Y};
    showByMouse_ = true;
    ShowPanelAt(&place);
}

void TfrmMain::OnTrayNotify(LPARAM what) {
    if (what == WM_LBUTTONUP) {
        TogglePanel();
    } else if (what == WM_RBUTTONUP) {
        // What the window system still has to tell of a show or hide just done (a lost
        // focus, above all) is taken in first: inside the menu it would close the menu.
        ::MsgWaitForMultipleObjectsEx(0, nullptr, 0, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        POINT p;
        ::GetCursorPos(&p);
        ::SetForegroundWindow(hwnd_);
        pmuTray.Popup(hwnd_, p.x, p.y);
        // Without it the menu stays open when the user clicks elsewhere.
        ::PostMessageW(hwnd_, WM_NULL, 0, 0);
    }
}

void TfrmMain::OnPluginNotify(WPARAM wParam) {
    const int index = static_cast<int>(static_cast<int32_t>(wParam));
    if (index >= 0) {
        plugins_->StopRequested(index);
    } else {
        // The application window is hidden: restore it only from a minimised state.
        if (::IsIconic(app_)) ::ShowWindow(app_, SW_RESTORE);
        if (::IsWindowVisible(hwnd_)) ::ShowWindow(hwnd_, SW_RESTORE);
        if (frmSettings_ && frmSettings_->Visible()) ::ShowWindow(frmSettings_->Handle(), SW_RESTORE);
    }
}

void TfrmMain::TakeForeground() {
    const DWORD foreground = ::GetWindowThreadProcessId(::GetForegroundWindow(), nullptr);
    const DWORD self = ::GetCurrentThreadId();
    if (foreground == self) return;
    ::AttachThreadInput(foreground, self, TRUE);
    ::SetForegroundWindow(hwnd_);
    // The panel's focus is on the first button of the shown tab.
    ::SetFocus(keys_ ? keys_->FirstTarget() : hwnd_);
    ::AttachThreadInput(foreground, self, FALSE);
}

void TfrmMain::FormShow() {
    // Shown by any means: the foreground and the trim follow once the panel is up.
    foregroundAtShow_ = ::GetForegroundWindow();
    ::PostMessageW(hwnd_, WM_AFTERSHOW, 0, 0);
}

void TfrmMain::AfterShow() {
    if (!::IsWindowVisible(hwnd_)) return;
    // A window the user went to since the show keeps the foreground (and the keyboard).
    const HWND front = ::GetForegroundWindow();
    const bool movedOn = front && front != hwnd_ && front != foregroundAtShow_;
    if (!movedOn) TakeForeground();
    if (keys_) keys_->Shown(std::exchange(showByMouse_, false), !movedOn);
    TrimWindowProcess(hwnd_);
}

void TfrmMain::FormHide() {
    HideInlineEditor();  // what was typed is dropped
    TrimWindowProcess(hwnd_);
}

void TfrmMain::DragMouse(HWND control, UINT msg, POINT pt, WPARAM keys) {
    // The right button opens menus here; only the left one drags.
    if (msg == WM_RBUTTONDOWN) return;
    drag_.OnMouse(hwnd_, control, msg, pt, keys);
}

void TfrmMain::FormMouseWheel(int delta) {
    const int n = panel_->Model().TabCount();
    if (n < 2) return;
    panel_->SelectTab(WheelTab(delta, panel_->Model().ActiveTab(), n));
}


void TfrmMain::OnHotKey(WPARAM id) {
    if (!::IsWindowVisible(hwnd_)) {
        ShowPanel();
    } else if (id != kShowRequestId) {
        HidePanel();
    }
}

namespace {
void DispatchThunk(void* m) {
    ::TranslateMessage(static_cast<MSG*>(m));
    ::DispatchMessageW(static_cast<MSG*>(m));
}
}  // namespace

void TfrmMain::RunMessage(MSG& m) {
    // A timer of a given-up plug-in would call into it again.
    if (m.message == WM_TIMER && m.lParam && plugins_->InAbandoned(reinterpret_cast<const void*>(m.lParam))) {
        ::KillTimer(m.hwnd, m.wParam);
        return;
    }
    // Ctrl+Z on the panel (not in its inline editor, which undoes its own typing).
    if (m.message == WM_KEYDOWN && m.wParam == 'Z' && (::GetKeyState(VK_CONTROL) & 0x8000) &&
        !(::GetKeyState(VK_MENU) & 0x8000) && (m.hwnd == hwnd_ || ::IsChild(hwnd_, m.hwnd)) &&
        m.hwnd != edtPanelRename) {
        // Whichever change came last: a move and a deletion each end what the other kept.
        if (buttonDrag_ && buttonDrag_->CanUndo())
            buttonDrag_->UndoMove();
        else
            UndoDeletion();
        return;
    }
    if (keys_ && keys_->PreTranslate(m)) return;
    std::wstring error;
    const void* where = nullptr;
    bool faulted = false;
    {
        FaultWatch watch;
        try {
            faulted = !GuardedCall(DispatchThunk, &m, error, &where);
        } catch (const std::exception& e) {
            faulted = true;
            error = FromCp1251(e.what());
        } catch (const PluginAborted&) {
            // A 32-bit plug-in's exception escaped from its window or timer procedure: the
            // code the message went to tells whose it was.
            faulted = true;
            error = L"External exception.";
            where = m.message == WM_TIMER && m.lParam
                        ? reinterpret_cast<const void*>(m.lParam)
                        : reinterpret_cast<const void*>(::GetClassLongPtrW(m.hwnd, GCLP_HMODULE));
        } catch (...) {
            faulted = true;
            error = L"External exception.";
        }
        // One that the system swallowed (a timer procedure, a window procedure called back
        // by the window manager) counts when it was in a plug-in's code.
        std::wstring noted;
        const void* at = nullptr;
        if (!faulted && FaultWatch::Take(noted, at)) {
            if (plugins_->PluginAt(at) >= 0) {
                faulted = true;
                error = noted;
                where = at;
            } else if (m.message == WM_TIMER && plugins_->InAbandoned(at)) {
                ::KillTimer(m.hwnd, m.wParam);  // a timer of a given-up plug-in, found by its fault
            }
        }
    }
    if (faulted) {
        // Whatever comes next, the user's buttons and plug-in list are on disk first.
        SaveSettings();
        plugins_->SavePluginList();
        const int index = plugins_->PluginAt(where);
        if (index >= 0) {
            // The timer that ran into it (its procedure's address is not always in lParam).
            if (m.message == WM_TIMER) ::KillTimer(m.hwnd, m.wParam);
            error += L"\r\n\r\nПлагин " + plugins_->Items[index]->FileName + L" отключен.";
            plugins_->GiveUp(index);
        }
        ::MessageBoxW(hwnd_, error.c_str(), kTitle, MB_OK | MB_ICONERROR);
    }
    plugins_->RunAskedStops();
}

// Buttons whose windows could not be made are reported once per action that made them,
// after it: the report then counts them all.
void TfrmMain::NoteMissingWindows() {
    if (!panel_) return;
    const int n = panel_->View().TakeMissingWindows();
    if (n == 0) return;
    if (missingWindows_ == 0) ::PostMessageW(hwnd_, WM_REPORTMISSING, 0, 0);
    missingWindows_ += n;
}

void TfrmMain::ReportMissingWindows() {
    if (missingWindows_ == 0) return;
    const int n = missingWindows_;
    const std::wstring text = L"Системе не хватает ресурсов для новых окон. Не удалось показать кнопок: " +
                              std::to_wstring(n) +
                              L".\r\nОни сохранены и появятся после перезапуска программы.";
    // A box needs windows too: without them it is tried again a little later.
    if (::MessageBoxW(hwnd_, text.c_str(), kTitle, MB_OK | MB_ICONWARNING) == 0) {
        ::SetTimer(hwnd_, kTimerReport, 2000, nullptr);
        return;
    }
    ::KillTimer(hwnd_, kTimerReport);
    // What went missing while the box was open is told next.
    missingWindows_ -= n;
    if (missingWindows_ > 0) ::PostMessageW(hwnd_, WM_REPORTMISSING, 0, 0);
}

LRESULT TfrmMain::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (startingUp_ && HoldDuringStartUp(msg, wParam, lParam)) return 0;
    const LRESULT r = Dispatch(msg, wParam, lParam);
    NoteMissingWindows();
    return r;
}

LRESULT TfrmMain::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    // A tray that started (again) after the panel: the icon went with the old one.
    if (msg == taskbarCreated_ && taskbarCreated_ != 0) {
        if (Opt.ShowTrayIcon) ShowTrayIcon();
        return 0;
    }
    switch (msg) {
    case WM_REPORTMISSING:
        ReportMissingWindows();
        return 0;
    case WM_AFTERSHOW:
        AfterShow();
        return 0;
    case WM_SIZE:
        LayoutButtonArea();
        return 0;
    case WM_TIMER:
        if (wParam == kTimer1) Timer1Timer();
        if (wParam == kTimerReport) ReportMissingWindows();
        // The shown tab's icons first, then the windows of the other tabs.
        if (wParam == kTimerBuild && !panel_->View().ReadShownIcons() && !panel_->View().BuildNextTab())
            ::KillTimer(hwnd_, kTimerBuild);
        if (IsTabBarNoteTimer(wParam)) EndTabBarNote();
        if (wParam == kSaveTimer) SaveSoon();
        if (wParam == kTimerHold) HoldTimer();
        if (wParam == kTimerTray) RetryTrayIcon();
        return 0;
    case WM_COMMAND:
        if (OnCommand(LOWORD(wParam), reinterpret_cast<HWND>(lParam)) || commands_.Run(LOWORD(wParam))) return 0;
        break;
    case WM_DROPFILES:
        OnDropFiles(reinterpret_cast<HDROP>(wParam));
        return 0;
    case WM_COPYDATA:
        return OnCopyData(reinterpret_cast<const COPYDATASTRUCT*>(lParam)) ? TRUE : FALSE;
    case WM_HOTKEY:
        OnHotKey(wParam);
        return 0;
    case WM_SHOWPANEL:
        return OnMiddlePress(lParam);
    case WM_MIDDLERELEASE:
        return OnMiddleRelease();
    case WM_HIDEPANEL:
        HidePanel();
        return 0;
    case WM_TRAYNOTIFY:
        OnTrayNotify(lParam);
        return 0;
    case WM_PLUGINNOTIFY:
        OnPluginNotify(wParam);
        return 0;
    case kSettingsSaved:
        SettingsSaved(wParam);
        return 0;
    case WM_SHOWWINDOW:
        if (wParam)
            FormShow();
        else
            FormHide();
        return 0;
    case WM_ACTIVATE:
        // The focus goes back to the button that had it (the system would put it on the window).
        if (!keys_) break;
        keys_->Activated(wParam);
        return 0;
    case WM_DISPLAYCHANGE:
        monitors_ = ui::ReadMonitors();
        KeepOnScreen();
        break;
    case WM_DPICHANGED:
        OnDpiChanged(ui::DpiOfChange(wParam), reinterpret_cast<const RECT*>(lParam));
        return 0;
    case WM_SETTINGCHANGE:
        if (wParam != SPI_SETWORKAREA) break;
        monitors_ = ui::ReadMonitors();
        KeepOnScreen();
        break;
    case WM_WINDOWPOSCHANGING:
        ui::SnapMoveToWorkArea(hwnd_, *reinterpret_cast<WINDOWPOS*>(lParam), monitors_);
        break;
    case WM_MOUSEWHEEL:
        FormMouseWheel(GET_WHEEL_DELTA_WPARAM(wParam));
        return 0;
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
        DragMouse(hwnd_, msg, POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))}, wParam);
        return 0;
    case WM_CLOSE:
        Quit(false);
        return 0;
    case WM_QUERYENDSESSION:
        return TRUE;
    case WM_ENDSESSION:
        // The session ends without our message loop ending: save now or lose every change.
        if (wParam && !shutDownDone_) SaveBeforeSessionEnd();
        return 0;
    case WM_DESTROY:
        ShutDown();
        return 0;
    }
    return Default(msg, wParam, lParam);
}

}  // namespace qb
