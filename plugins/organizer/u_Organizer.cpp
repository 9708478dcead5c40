// The alarm list window's life: its creation on the plug-in's frame, showing and closing
// (which ends the plug-in), the alarm file read at start and written a moment after each
// change, and the dispatch of its messages.
#include "u_Organizer.h"

#include <commctrl.h>
#include <windowsx.h>

#include "DataFolder.h"
#include "MessageBoxes.h"
#include "OrgCommon.h"
#include "Plugin.h"
#include "PluginApi.h"
#include "alarm_file.h"
#include "u_AddOrgItem.h"
#include "u_Funcs.h"
#include "u_ShowText.h"

namespace qb::org {

namespace {
constexpr int kWidth = 417, kHeight = 200;
}  // namespace

void TfrmMain::Create(HWND owner) {
    locale_ = ReadDateTimeLocale();
    ui::DialogFrame frame;
    frame.strip = ui::DialogFrame::Strip::Marked;
    frame.modeless = true;  // the host's loop gives it the dialog keys
    frame.titleRect = {136, 1, 292, 13};
    frame.titleFont = PxFont(L"Arial", 9);
    frame.hideSpotX = 394;
    frame.exitSpotX = 406;
    CreateForm(owner, kClass, kPluginTitle, kWidth, kHeight, frame);
    ::SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(PxFont(L"MS Sans Serif", 11)), FALSE);
    const int b = BodyInset();

    StringGrid1 = ::CreateWindowExW(
        0, L"ListBox", L"StringGrid1",
        WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | WS_VSCROLL | WS_CLIPSIBLINGS | LBS_OWNERDRAWFIXED |
            LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY | LBS_WANTKEYBOARDINPUT,
        b, b + 13, kWidth - 2 * b, kHeight - 2 * b - 13, hwnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kGridId)),
        ui::Instance(), nullptr);
    ::SendMessageW(StringGrid1, WM_SETFONT, reinterpret_cast<WPARAM>(PxFont(L"MS Sans Serif", 11)), FALSE);
    ::SendMessageW(StringGrid1, LB_SETITEMHEIGHT, 0, kRowHeight);
    ::SetWindowSubclass(StringGrid1, GridKeys, 1, reinterpret_cast<DWORD_PTR>(this));
    StringGrid1.OnDrawItem = [this](const DRAWITEMSTRUCT& di) { DrawCell(di); };
    RECT client;
    ::GetClientRect(StringGrid1, &client);
    colWidth_[3] = client.right - 242;
    StackStrip();

    ui::BuildFromTable(pmuOrganizer, menus::kAlarmMenu, [this](UINT id) {
        if (id == kN4) N4Click();
        if (id == kN2) N2Click();
        if (id == kN3) N3Click();
    });

    DialUp.OnActiveConnection = [this](HANDLE handle, const RasConnStatusA&, const std::string&, const std::string&,
                                       const std::string&) { DialUpActiveConnection(handle); };
    DialUp.ProcessMessages = [] {
        MSG m;
        while (::PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&m);
            ::DispatchMessageW(&m);
        }
    };
    save_.Attach(hwnd_);
    save_.Bytes = [this] { return FileBytes(); };
    // Told once; the next change tries again, and closing the window reports it anew.
    save_.Tell = [this](const std::wstring& error) { Message(hwnd_, error, MB_OK | MB_ICONERROR); };
    // Laid out at 96 DPI; the rows' check boxes are placed by the grid, at its scale.
    ScaleToDpi();
    SyncRows();
    // Alarms are watched from now on, whether the window is shown or not.
    ::SetTimer(hwnd_, kTimer1, 1000, nullptr);
}

TfrmMain::~TfrmMain() {
    StopTimer();
    for (auto& [id, box] : boxes_) ::DestroyWindow(*box);
    boxes_.clear();
}

void TfrmMain::StopTimer() {
    if (!hwnd_) return;
    ::KillTimer(hwnd_, kTimer1);
    save_.Cancel();
}

void TfrmMain::AlarmsChanged() { save_.Changed(); }

// ---- the file

std::string TfrmMain::FileBytes() const {
    // Alarms that fired but whose action still runs are gone already for the file.
    TOrganizerList saved = Alarms_;
    for (uint64_t tick : runningTicks_) saved.RemoveFired(tick);
    return SaveAlarmFile(saved, locale_, unread_, unreadCoding_);
}

void TfrmMain::LoadAlarms() {
    file_ = DataFile(AlarmFilePath(DataDir()));
    std::string bytes;
    switch (file_.Load(bytes)) {
    case DataFile::ReadResult::Missing:
        return;  // no file yet: an empty list
    case DataFile::ReadResult::Unreadable:
        Message(hwnd_, file_.Problem(), MB_OK | MB_ICONERROR);
        return;
    case DataFile::ReadResult::Read:
        break;
    }
    const AlarmFileLoad load = LoadAlarmFile(bytes, locale_, Now(), Alarms_);
    unread_ = load.Unread;
    unreadCoding_ = load.UnreadCoding;
    SyncRows();
    if (load.RefusedPast > 0) AlarmsChanged();  // disarmed: the file still says armed
    for (int i = 0; i < load.RefusedPast; ++i) Message(hwnd_, kPastAlarmMessage, MB_OK);
    if (!load.Error.empty()) Message(hwnd_, load.Error, MB_OK | MB_ICONERROR);
}

bool TfrmMain::SaveAlarms() {
    if (file_.Path().empty()) file_ = DataFile(AlarmFilePath(DataDir()));
    return save_.SaveNow();
}

// ---- showing and closing

void TfrmMain::ShowForm() { ShowModeless(); }

void TfrmMain::FormShow() { TrimWindowProcess(hwnd_); }

void TfrmMain::FormClose() {
    TrimWindowProcess(hwnd_);
    if (!SaveAlarms()) return;  // the window stays and the plug-in keeps running
    ::PostMessageW(HostWindow(), WM_PLUGINNOTIFY, static_cast<WPARAM>(PluginIndex()), 0);
    Reminder().Close();
    Editor().Close();
    Show(false);
}

// ---- dispatch

LRESULT TfrmMain::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (save_.HandleMessage(msg, wParam)) return 0;
    switch (msg) {
    case WM_TIMER:
        if (wParam == kTimer1) Timer1Timer();
        return 0;
    case WM_COMMAND:
        if (lParam == 0) {
            if (LOWORD(wParam) == kN5)
                N5Click();  // also from outside while the menu does not show it
            else
                commands_.Run(LOWORD(wParam));
        } else {
            ui::ReflectNotification(msg, wParam, lParam);  // an alarm's check box
        }
        return 0;
    case WM_VKEYTOITEM:
        // Ctrl+Z in the list puts back the alarm deleted last.
        if (LOWORD(wParam) == 'Z' && (::GetKeyState(VK_CONTROL) & 0x8000) && !(::GetKeyState(VK_MENU) & 0x8000)) {
            N5Click();
            return -2;
        }
        return -1;
    case WM_KEYDOWN:
        if (wParam == 'Z' && (::GetKeyState(VK_CONTROL) & 0x8000) && !(::GetKeyState(VK_MENU) & 0x8000)) {
            N5Click();
            return 0;
        }
        break;
    case WM_DRAWITEM:
        ui::ReflectNotification(msg, wParam, lParam);
        return TRUE;
    case WM_CONTEXTMENU: {
        POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ::GetCursorPos(&pt);  // the row under the pointer, also for the menu key
        pmuOrganizerPopup(pt);
        pmuOrganizer.Popup(hwnd_, pt.x, pt.y);
        return 0;
    }
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
        return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_WINDOW));
    case WM_DPICHANGED:
        TDialogForm::HandleMessage(msg, wParam, lParam);
        for (auto& [id, box] : boxes_)
            ::SetWindowRgn(*box, ::CreateRectRgn(0, 0, Scaled(14), Scaled(kRowHeight)), FALSE);
        PlaceCheckBoxes();
        return 0;
    case WM_CLOSE:
        FormClose();
        return 0;
    case WM_ENDSESSION:
        // The host may be ended before it can stop this plug-in: keep the alarms now.
        if (wParam) SaveAlarms();
        return 0;
    case WM_FINISHSTOP:
        FinishPendingStop();  // frees this window: nothing of it may be touched after
        return 0;
    }
    return TDialogForm::HandleMessage(msg, wParam, lParam);
}

}  // namespace qb::org
