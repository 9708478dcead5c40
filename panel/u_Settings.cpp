/*
 * Builds the settings window with its four tabs and runs its life from creation to destruction.
 * Create makes the frame, the icons and the controls, then runs the steps that fill them, and
 * scales the result last. Closing only hides the window, so the controls and the callbacks given
 * to the plug-in list stay in place until WM_DESTROY. HandleMessage passes notifications back to
 * the control objects that sent them, whose handlers the page methods set, and menu choices to
 * commands_.
 */
#include "u_Settings.h"

#include <commctrl.h>
#include <shellapi.h>
#include <windowsx.h>

#include "DataFolder.h"
#include "SettingsCommands.h"
#include "placement.h"
#include "qb_version.h"
#include "ui_texts.h"
#include "u_main.h"

namespace qb {

namespace {

constexpr COLORREF kPageColor = RGB(255, 255, 255);
constexpr wchar_t kHomePage[] = L"https://quillbank.example.org/";

constexpr int kIdPages = 200;

}  // namespace

void TfrmSettings::Create(HWND owner, TfrmMain& main) {
    main_ = &main;
    ui::DialogFrame frame;
    frame.strip = ui::DialogFrame::Strip::Shaded;
    frame.windowText = kTitle;
    frame.modeless = true;
    CreateForm(owner, kClass, L"Настройки", kClientWidth, kClientHeight, frame);
    appIcon_.reset(static_cast<HICON>(::LoadImageW(ui::Instance(), MAKEINTRESOURCEW(1), IMAGE_ICON, 16, 16, 0)));
    const int logo = Scale(48, ui::ScreenDpi());  // the picture of that size in the icon
    logoIcon_.reset(static_cast<HICON>(::LoadImageW(ui::Instance(), MAKEINTRESOURCEW(1), IMAGE_ICON, logo, logo, 0)));
    CreateControls();
    // Must follow CreateControls: the plug-in step fills ListBox1, which does not exist before it.
    FormCreate();
    // The positions given above are unscaled pixels, so this waits until every control exists.
    ScaleToDpi();
}

// For a child window the menu parameter carries the control id. The font is sent explicitly
// because a native control otherwise draws with the old system font. An id of -1 marks a static
// that nobody looks up.
HWND TfrmSettings::MakeControl(HWND parent, const wchar_t* cls, const std::wstring& text, DWORD style, int x, int y,
                               int w, int h, int id, DWORD exStyle) {
    HWND c = ::CreateWindowExW(exStyle, cls, text.c_str(), WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ui::Instance(), nullptr);
    ::SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(ui::GetFont(L"Tahoma", 8)), FALSE);
    return c;
}

void TfrmSettings::CreateControls() {
    // The pages end at 19 + 176 = 195, which leaves the two links at 199 to 215 inside the client
    // height of 219.
    PageControl1.Create(hwnd_, kIdPages, 4, 19, kClientWidth - 8, 176, ui::GetFont(L"Tahoma", 8));
    CreateSystemPage(PageControl1.AddPage(L"Системные", kPageColor));
    CreateProgramsPage(PageControl1.AddPage(L"Программы", kPageColor));
    CreatePluginsPage(PageControl1.AddPage(L"Плагины", kPageColor));
    CreateAboutPage(PageControl1.AddPage(L"О программе", kPageColor));
    // Pages count from zero in the order they were added, so this opens the about page.
    PageControl1.SetActive(3);

    // Each link paints its own background, shaded like the form behind it: with top 199 the
    // colours run from BackgroundAt(199) to BackgroundAt(215), matching the links' height of 16.
    auto link = [this](int top) {
        ui::TLabel3D::Style s;
        s.gradient = true;
        s.from = BackgroundAt(top);
        s.to = BackgroundAt(top + 16);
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
    // Runs at each paint and stretches the icon to the rectangle it is given, so the picture
    // follows the label's scaled size.
    logo.picture = [this](HDC dc, const RECT& r) {
        ::DrawIconEx(dc, r.left, r.top, logoIcon_.get(), r.right - r.left, r.bottom - r.top, 0, nullptr, DI_NORMAL);
    };
    imgLogo.Create(p, kTitle, 16, 16, 48, 48, logo);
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
    SetOpacity(main_->CurrentOptions().PanelOpacity);
    ProgramsCreateStep();
    // Last: the plug-in list fills this window's list, and the plug-ins it starts may
    // show windows of their own.
    PluginsCreateStep();
}

void TfrmSettings::ShowSettings() {
    // The controls are filled only when the window was hidden; a second call while it is open must
    // not overwrite choices the user has not saved yet.
    if (!Visible()) {
        FormShow();
        ::ShowWindow(hwnd_, SW_SHOW);
        ::SetFocus(PageControl1.Handle());
    }
    ::SetWindowPos(hwnd_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ::SetForegroundWindow(hwnd_);
}

void TfrmSettings::FormClose() {
    // A repeated close stops here, so the closing steps run once per showing.
    if (!Visible()) return;
    ProgramsCloseStep();
    main_->ShowPanel();
    ::ShowWindow(hwnd_, SW_HIDE);
    ::SetForegroundWindow(main_->Handle());
}

// Called on WM_DESTROY, when the child windows still exist. Detaching from the plug-in list here
// keeps later list changes from reaching a destroyed list box.
void TfrmSettings::FormDestroy() {
    PluginsDestroyStep();
    ProgramIcons.clear();
}

void TfrmSettings::btnOkClick() { FormClose(); }

void TfrmSettings::bHideClick() { FormClose(); }

void TfrmSettings::Label3D4Click() { ::ShellExecuteW(nullptr, L"open", kHomePage, nullptr, nullptr, SW_SHOW); }

bool TfrmSettings::OnNotify(NMHDR& hdr) { return PageControl1.HandleNotify(hdr); }

LRESULT TfrmSettings::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_COMMAND:
        // The controls' own notifications come first; what no control takes falls through to Esc
        // and the menus.
        if (ui::ReflectNotification(msg, wParam, lParam)) return 0;
        if (LOWORD(wParam) == IDCANCEL) break;  // Esc: the frame's
        // A menu choice has a zero lParam, while a control's notification carries the control's
        // window handle there.
        if (lParam == 0) commands_.Run(LOWORD(wParam));  // the menus
        return 0;
    case WM_NOTIFY:
        if (OnNotify(*reinterpret_cast<NMHDR*>(lParam))) return 0;
        break;
    case WM_HSCROLL:
        ui::ReflectNotification(msg, wParam, lParam);
        return 0;
    // Windows asks this while an owner-drawn list box is still being created, before its handle
    // has been stored, so the two lists are told apart by control id: 13 for the plug-in list, 18
    // otherwise.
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
    case WM_DESTROY:
        FormDestroy();
        return 0;
    }
    return TDialogForm::HandleMessage(msg, wParam, lParam);
}

}  // namespace qb
