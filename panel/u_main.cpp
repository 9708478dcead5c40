// The main window: its creation (the header and its spots, the tab bar, the button area,
// the menus and the parts below), its layout at any DPI and its window procedure. The rest
// of the window lives beside it, one concern a file: u_mainShow, u_mainStartUp,
// u_mainLoop, u_mainCommands, u_mainUndo, u_mainTrigger, SettingsFile.
#include "u_main.h"
#include "MessageBoxes.h"

#include <commctrl.h>
#include <oleacc.h>
#include <shellapi.h>

#include <utility>

#include "Commands.h"
#include "HeaderPaint.h"
#include "MainIds.h"
#include "PluginApi.h"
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
        ShowMessageBox(hwnd_, std::wstring(texts::kHelp), MB_OK);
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


void TfrmMain::Timer1Timer() {
    const std::wstring now = FormatNow();
    if (Label3D9.Text() != now) Label3D9.SetText(now);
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

LRESULT TfrmMain::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (startingUp_ && HoldDuringStartUp(msg, wParam, lParam)) return 0;
    const LRESULT r = Dispatch(msg, wParam, lParam);
    NoteMissingWindows();
    return r;
}

void TfrmMain::OnTimer(UINT_PTR id) {
    switch (id) {
    case kTimer1: Timer1Timer(); break;
    case kTimerReport: ReportMissingWindows(); break;
    case kTimerBuild:
        // The shown tab's icons first, then the windows of the other tabs.
        if (!panel_->View().ReadShownIcons() && !panel_->View().BuildNextTab()) ::KillTimer(hwnd_, kTimerBuild);
        break;
    case kTimerTabBar: EndTabBarNote(); break;
    case kSaveTimer: SaveSoon(); break;
    case kTimerHold: HoldTimer(); break;
    case kTimerTray: RetryTrayIcon(); break;
    }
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
        OnTimer(wParam);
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
