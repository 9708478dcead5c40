#include "u_Organizer.h"

#include <commctrl.h>
#include <mmsystem.h>
#include <shellapi.h>
#include <windowsx.h>

#include "Dialogs.h"
#include "DataFolder.h"
#include "FileIo.h"
#include "MyCtrls.h"
#include "Power.h"
#include "OrgCommon.h"
#include "Plugin.h"
#include "PluginApi.h"
#include "alarm_file.h"
#include "cp1251.h"
#include "ui_texts.h"
#include "u_AddOrgItem.h"
#include "u_Funcs.h"
#include "u_ShowText.h"

namespace qb::org {

namespace {
constexpr int kWidth = 417, kHeight = 200;
constexpr int kRowHeight = 15;
constexpr UINT_PTR kTimer1 = 1;
constexpr UINT_PTR kSaveTimer = 2;
constexpr UINT kSaveDelayMs = 1500;
constexpr UINT WM_ALARMSSAVED = WM_APP + 0x52;
constexpr int kGridId = 500;

std::wstring RowText(const std::array<std::wstring, 4>& cells) {
    return cells[0] + L"\t" + cells[1] + L"\t" + cells[2] + L"\t" + cells[3];
}
}  // namespace

void TfrmMain::Create(HWND owner) {
    locale_ = ReadDateTimeLocale();
    RegisterClassOnce(kClass, CS_DBLCLKS, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    // Marked as a parent of controls: the host's loop gives it the dialog keys.
    CreateWin(WS_EX_TOPMOST | WS_EX_CONTROLPARENT, kClass, kPluginTitle, WS_POPUP | WS_CLIPCHILDREN, 0, 0, kWidth,
              kHeight, owner);
    ::SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(PxFont(L"MS Sans Serif", 11)), FALSE);
    tips_.Create(hwnd_);
    constexpr int b = 1;  // the black frame

    ui::TLabel3D::Style strip;
    strip.picture = [](HDC dc, const RECT& r) { PaintStrip(dc, r, {394, 406}); };
    Time.Create(hwnd_, L"Time", b, b, kWidth - 2 * b, 13, strip);
    Time.OnMouse = [this](UINT msg, POINT, WPARAM) {
        if (msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN) StartSystemMove(hwnd_);
    };
    ui::TLabel3D::Style spot;
    spot.picture = [](HDC dc, const RECT& r) { PaintMark(dc, r); };
    Image2.Create(hwnd_, L"Свернуть", b + 394, b + 3, 8, 8, spot);
    Image2.OnClick = [this] { Show(false); };
    Image1.Create(hwnd_, L"Выход", b + 406, b + 3, 8, 8, spot);
    Image1.OnClick = [this] { FormClose(); };
    tips_.Add(Image1.Handle());
    tips_.Add(Image2.Handle());
    ui::TLabel3D::Style title;
    title.from = kStripColor;
    title.greyed = true;
    title.font = PxFont(L"Arial", 9);
    Label1.Create(hwnd_, kPluginTitle, b + 136, b + 1, 156, 12, title);
    Label1.OnMouse = Time.OnMouse;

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
    StackChildren(hwnd_, {Image1.Handle(), Image2.Handle(), Label1.Handle(), Time.Handle()});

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
    // Laid out at 96 DPI; the rows' check boxes are placed by the grid, at its scale.
    scaler_.Apply(hwnd_);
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
    ::KillTimer(hwnd_, kSaveTimer);
}

void TfrmMain::AlarmsChanged() {
    // Re-armed by every change: one write once a burst of changes is over.
    if (hwnd_) ::SetTimer(hwnd_, kSaveTimer, kSaveDelayMs, nullptr);
}

void TfrmMain::SaveSoon() {
    ::KillTimer(hwnd_, kSaveTimer);
    if (file_.Path().empty()) return;
    const std::string bytes = FileBytes();
    if (file_.Holds(bytes)) return;
    // Written on a thread of its own: the disk never holds up the tick or a click.
    if (!file_.SaveInBackground(bytes, hwnd_, WM_ALARMSSAVED, 0)) AlarmsChanged();  // the write before is under way
}

void TfrmMain::AlarmsSaved() {
    std::wstring error;
    if (file_.FinishBackgroundSave(error)) {
        saveFailureTold_ = false;
        return;
    }
    // Told once; the next change tries again, and closing the window reports it anew.
    if (saveFailureTold_) return;
    saveFailureTold_ = true;
    Message(hwnd_, error, MB_OK | MB_ICONERROR);
}

// ---- the list and the grid

int TfrmMain::AddAlarm(DateTime alarmTime, int32_t activation, const std::wstring& program, const std::wstring& text) {
    const int i = Alarms_.AddAlarm(alarmTime, activation, program, text);
    SyncRows();
    AlarmsChanged();
    return i;
}

void TfrmMain::UpdateAlarm(int index, DateTime alarmTime, int32_t activation, const std::wstring& program,
                           const std::wstring& text) {
    Alarms_.UpdateAlarm(index, alarmTime, activation, program, text);
    SyncRows();
    AlarmsChanged();
}

void TfrmMain::DeleteAlarm(int index) {
    if (!Alarms_.DeleteAlarm(index)) return;
    SyncRows();
    AlarmsChanged();
}

void TfrmMain::SyncRows() {
    // Check boxes follow their alarms by identity, so they move up with their rows.
    std::vector<std::pair<uint64_t, std::unique_ptr<ui::TButton>>> boxes;
    for (int i = 0; i < Alarms_.Count(); ++i) {
        const TOrgItem& item = Alarms_[i];
        std::unique_ptr<ui::TButton> owner;
        for (auto& [id, b] : boxes_)
            if (id == item.Id) std::swap(owner, b);
        if (!owner) {
            owner = std::make_unique<ui::TButton>();
            HWND box = ::CreateWindowExW(0, L"Button", L"Запустить/Остановить",
                                         WS_CHILD | WS_CLIPSIBLINGS | BS_CHECKBOX, 0, 0, 0, 0, hwnd_, nullptr,
                                         ui::Instance(), nullptr);
            // Only the box shows over the narrow cell; the text is the box's hint.
            ::SetWindowRgn(box, ::CreateRectRgn(0, 0, scaler_.S(14), scaler_.S(kRowHeight)), FALSE);
            ::SetWindowPos(box, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            tips_.Add(box);
            ::SetWindowSubclass(box, GridKeys, 1, reinterpret_cast<DWORD_PTR>(this));
            owner->Attach(box);
            owner->OnClick = [this, box] { CheckBoxClick(box); };
        }
        HWND box = *owner;
        ::SetWindowLongPtrW(box, GWLP_ID, i);  // its Tag: the alarm's index
        const WPARAM state = item.Armed ? BST_CHECKED : BST_UNCHECKED;
        if (::SendMessageW(box, BM_GETCHECK, 0, 0) != static_cast<LRESULT>(state))
            ::SendMessageW(box, BM_SETCHECK, state, 0);
        boxes.emplace_back(item.Id, std::move(owner));
    }
    for (auto& [id, b] : boxes_)
        if (b) {
            tips_.Remove(*b);
            ::DestroyWindow(*b);
        }
    boxes_ = std::move(boxes);

    // One row per alarm; an empty list still shows one empty row.
    const int rows = std::max(1, Alarms_.Count());
    const int current = static_cast<int>(::SendMessageW(StringGrid1, LB_GETCURSEL, 0, 0));
    const int top = static_cast<int>(::SendMessageW(StringGrid1, LB_GETTOPINDEX, 0, 0));
    bool changed = false;
    ::SendMessageW(StringGrid1, WM_SETREDRAW, FALSE, 0);
    for (int i = 0; i < rows; ++i) {
        const std::wstring text = i < Alarms_.Count() ? RowText(GridRow(Alarms_[i], locale_)) : L"\t\t\t";
        const int count = static_cast<int>(::SendMessageW(StringGrid1, LB_GETCOUNT, 0, 0));
        if (i < count && ListText(StringGrid1, i) == text) continue;
        if (i < count) ::SendMessageW(StringGrid1, LB_DELETESTRING, i, 0);
        ::SendMessageW(StringGrid1, LB_INSERTSTRING, i, reinterpret_cast<LPARAM>(text.c_str()));
        changed = true;
    }
    while (static_cast<int>(::SendMessageW(StringGrid1, LB_GETCOUNT, 0, 0)) > rows) {
        ::SendMessageW(StringGrid1, LB_DELETESTRING, rows, 0);
        changed = true;
    }
    if (changed) {
        ::SendMessageW(StringGrid1, LB_SETCURSEL, std::min(current, rows - 1), 0);
        ::SendMessageW(StringGrid1, LB_SETTOPINDEX, std::min(top, rows - 1), 0);
    }
    ::SendMessageW(StringGrid1, WM_SETREDRAW, TRUE, 0);
    if (changed) ::InvalidateRect(StringGrid1, nullptr, TRUE);
    PlaceCheckBoxes();
}

void TfrmMain::PlaceCheckBoxes() {
    RECT grid;
    ::GetWindowRect(StringGrid1, &grid);
    ::MapWindowPoints(HWND_DESKTOP, hwnd_, reinterpret_cast<POINT*>(&grid), 2);
    POINT origin{0, 0};
    ::ClientToScreen(StringGrid1, &origin);
    ::ScreenToClient(hwnd_, &origin);  // the grid's client area in the window
    RECT client;
    ::GetClientRect(StringGrid1, &client);
    const int top = static_cast<int>(::SendMessageW(StringGrid1, LB_GETTOPINDEX, 0, 0));
    for (size_t r = 0; r < boxes_.size(); ++r) {
        HWND box = *boxes_[r].second;
        RECT cell{};
        const int row = static_cast<int>(r);
        const bool inView = row >= top && ::SendMessageW(StringGrid1, LB_GETITEMRECT, row, reinterpret_cast<LPARAM>(&cell)) != LB_ERR &&
                            cell.top < client.bottom && cell.bottom <= client.bottom;
        int x = grid.left, y = grid.top, w = 0, h = 0;
        if (inView) {
            x = origin.x + cell.left + scaler_.S(4);
            y = origin.y + cell.top + scaler_.S(2);
            w = ColWidth(0) - scaler_.S(2);
            h = scaler_.S(kRowHeight);
        }
        RECT now;
        ::GetWindowRect(box, &now);
        ::MapWindowPoints(HWND_DESKTOP, hwnd_, reinterpret_cast<POINT*>(&now), 2);
        if (now.left != x || now.top != y || now.right - now.left != w || now.bottom - now.top != h ||
            !::IsWindowVisible(box))
            ::SetWindowPos(box, HWND_TOP, x, y, w, h, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
}

int TfrmMain::ColWidth(int c) const {
    if (c < 3) return scaler_.S(colWidth_[c]);
    // The last column as it was first made: the grid's width less 242 (its right line lies
    // just beyond the grid's edge).
    RECT client{};
    ::GetClientRect(StringGrid1, &client);
    return client.right - scaler_.S(242);
}

int TfrmMain::CurrentRow() const { return static_cast<int>(::SendMessageW(StringGrid1, LB_GETCURSEL, 0, 0)); }

void TfrmMain::DrawCell(const DRAWITEMSTRUCT& di) {
    if (di.itemID == static_cast<UINT>(-1)) return;
    PlaceCheckBoxes();
    const std::wstring row = ListText(StringGrid1, static_cast<int>(di.itemID));
    std::wstring cells[4];
    size_t start = 0;
    for (int c = 0; c < 4; ++c) {
        const size_t tab = row.find(L'\t', start);
        cells[c] = row.substr(start, tab == std::wstring::npos ? std::wstring::npos : tab - start);
        start = tab == std::wstring::npos ? row.size() : tab + 1;
    }
    static const COLORREF kColors[4] = {RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 128), RGB(0, 128, 128)};
    HDC dc = di.hDC;
    ui::SelectedObject font(dc, PxFont(L"MS Sans Serif", 11));
    ui::UniquePen pen(::CreatePen(PS_SOLID, 1, RGB(192, 192, 192)));
    ui::SelectedObject usePen(dc, pen.get());
    int left = di.rcItem.left;
    for (int c = 0; c < 4; ++c) {
        RECT cell{left, di.rcItem.top, left + ColWidth(c), di.rcItem.bottom};
        const bool selected = (di.itemState & ODS_SELECTED) && c > 0;
        ::SetBkColor(dc, selected ? RGB(224, 232, 246) : RGB(255, 255, 255));
        ::SetTextColor(dc, kColors[c]);
        RECT text{cell.left, cell.top, cell.right - 1, cell.bottom - 1};
        ::ExtTextOutW(dc, cell.left, cell.top + scaler_.S(2), ETO_CLIPPED | ETO_OPAQUE, &text, cells[c].c_str(),
                      static_cast<UINT>(cells[c].size()), nullptr);
        ::MoveToEx(dc, cell.right - 1, cell.top, nullptr);
        ::LineTo(dc, cell.right - 1, cell.bottom - 1);
        ::LineTo(dc, cell.left - 1, cell.bottom - 1);
        left = cell.right;
    }
    if (left < di.rcItem.right) {
        RECT rest{left, di.rcItem.top, di.rcItem.right, di.rcItem.bottom};
        ::FillRect(dc, &rest, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    }
}

void TfrmMain::CheckBoxClick(HWND box) {
    const int i = static_cast<int>(::GetWindowLongPtrW(box, GWLP_ID));
    if (i < 0 || i >= Alarms_.Count()) return;
    const bool ticked = !Alarms_[i].Armed;
    const ArmResult r = Alarms_.SetArmed(i, ticked, Now());
    SyncRows();
    AlarmsChanged();
    if (r == ArmResult::RefusedPast) Message(hwnd_, kPastAlarmMessage, MB_OK);
}

// ---- keys: Enter changes the current row's alarm, Esc hides the window, Space on the
// grid arms or disarms the current row. The grid and the check boxes take Enter and Esc
// themselves, since a box's id (its row) may equal the dialog keys' IDOK or IDCANCEL.

bool TfrmMain::GridKey(HWND control, UINT key) {
    switch (key) {
    case VK_RETURN:
        N2Click();
        return true;
    case VK_ESCAPE:
        Show(false);
        return true;
    case VK_SPACE:
        if (control != StringGrid1) return false;  // a box ticks itself
        if (const int row = CurrentRow(); row >= 0 && row < static_cast<int>(boxes_.size()))
            CheckBoxClick(*boxes_[static_cast<size_t>(row)].second);
        return true;
    }
    return false;
}

LRESULT CALLBACK TfrmMain::GridKeys(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self) {
    auto* form = reinterpret_cast<TfrmMain*>(self);
    switch (msg) {
    case WM_GETDLGCODE: {
        const LRESULT code = ::DefSubclassProc(hwnd, msg, wParam, lParam);
        const MSG* key = reinterpret_cast<const MSG*>(lParam);
        if (key && key->message == WM_KEYDOWN && (key->wParam == VK_RETURN || key->wParam == VK_ESCAPE))
            return code | DLGC_WANTMESSAGE;
        return code;
    }
    case WM_KEYDOWN:
        try {
            if (form->GridKey(hwnd, static_cast<UINT>(wParam))) return 0;
        } catch (...) {
        }
        break;
    case WM_CHAR:
        if (wParam == ui::kCharEnter || wParam == ui::kCharEscape || (wParam == L' ' && hwnd == form->StringGrid1))
            return 0;
        break;
    case WM_NCDESTROY:
        ::RemoveWindowSubclass(hwnd, GridKeys, 1);
        break;
    }
    return ::DefSubclassProc(hwnd, msg, wParam, lParam);
}

// ---- the popup menu

void TfrmMain::pmuOrganizerPopup(POINT screen) {
    POINT pt = screen;
    ::ScreenToClient(StringGrid1, &pt);
    RECT client;
    ::GetClientRect(StringGrid1, &client);
    bool onAlarm = false;
    if (::PtInRect(&client, pt) && pt.x < ColWidth(0) + ColWidth(1) + ColWidth(2) + ColWidth(3)) {
        const LRESULT hit = ::SendMessageW(StringGrid1, LB_ITEMFROMPOINT, 0, MAKELPARAM(pt.x, pt.y));
        const int row = LOWORD(hit);
        if (HIWORD(hit) == 0 && row < Alarms_.Count()) {
            ::SendMessageW(StringGrid1, LB_SETCURSEL, row, 0);
            onAlarm = true;
        }
    }
    menus::MenuState state;
    state.AlarmUnderPointer = onAlarm;
    ui::ApplyRules(pmuOrganizer, menus::kAlarmMenu, state);
    // Offered after "Удалить будильник" while the alarm deleted last can be put back.
    if (Alarms_.CanRestoreDeleted()) ui::InsertOptional(pmuOrganizer, menus::kAlarmMenu, kN5, [this] { N5Click(); });
    if (!Alarms_.CanRestoreDeleted() && pmuOrganizer.HasItem(kN5)) pmuOrganizer.RemoveItem(kN5);
}

void TfrmMain::N4Click() { Editor().OpenToAdd(); }

void TfrmMain::N2Click() {
    const int row = CurrentRow();
    if (row >= 0 && row < Alarms_.Count()) Editor().OpenToChange(row);
}

void TfrmMain::N3Click() {
    const int row = CurrentRow();
    if (row >= 0) DeleteAlarm(row);
}

void TfrmMain::N5Click() {
    const int row = Alarms_.RestoreDeleted();
    if (row < 0) return;
    SyncRows();
    ::SendMessageW(StringGrid1, LB_SETCURSEL, row, 0);
}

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
    std::wstring error;
    if (file_.Save(FileBytes(), error)) return true;
    Message(hwnd_, error, MB_OK | MB_ICONERROR);
    return false;
}

// ---- showing and closing

void TfrmMain::ShowForm() {
    if (!Visible()) {
        if (!placed_) {
            const int x = (::GetSystemMetrics(SM_CXSCREEN) - kWidth) / 2;
            const int y = (::GetSystemMetrics(SM_CYSCREEN) - kHeight) / 2;
            ::SetWindowPos(hwnd_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            placed_ = true;
        }
        ::ShowWindow(hwnd_, SW_SHOW);
        FormShow();
    }
    ::SetWindowPos(hwnd_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ::SetForegroundWindow(hwnd_);
}

void TfrmMain::FormShow() { TrimWindowProcess(hwnd_); }

void TfrmMain::FormClose() {
    TrimWindowProcess(hwnd_);
    if (!SaveAlarms()) return;  // the window stays and the plug-in keeps running
    ::PostMessageW(HostWindow(), WM_PLUGINNOTIFY, static_cast<WPARAM>(PluginIndex()), 0);
    Reminder().Close();
    Editor().Close();
    Show(false);
}

// ---- the tick and the actions

void TfrmMain::Timer1Timer() {
    const DateTime clock = Now();
    Editor().SetClock(ClockTimeText(clock, locale_), ClockDateText(clock));
    if (Alarms_.Count() == 0) return;
    const TickResult tick = Alarms_.Tick(Now());
    SyncRows();
    if (tick.Fired.empty()) return;
    // A tick nested in an action's message loop fires and removes only its own alarms.
    runningTicks_.push_back(tick.Tick);
    AlarmsChanged();  // gone from the file while its action still runs
    for (const FiredAlarm& alarm : tick.Fired) RunAction(alarm);
    std::erase(runningTicks_, tick.Tick);
    Alarms_.RemoveFired(tick.Tick);
    SyncRows();
    AlarmsChanged();
}

void TfrmMain::PlayRemind() {
    // The melody is the host program's resource; a host without it plays nothing.
    HMODULE host = ::GetModuleHandleW(nullptr);
    if (!::FindResourceW(host, L"REMIND", L"WAVE")) return;
    if (Devices().PlaySoundW) Devices().PlaySoundW(L"REMIND", host, SND_RESOURCE | SND_ASYNC);
}

void TfrmMain::PrepareForSessionEnd(bool logOff) {
    // A forced end of the session closes the panel without asking: keep the alarms and
    // let the panel keep its settings first.
    SaveAlarms();
    ::SendMessageW(HostWindow(), WM_ENDSESSION, TRUE, logOff ? ENDSESSION_LOGOFF : 0);
}

void TfrmMain::DialUpActiveConnection(HANDLE handle) {
    NestedLoop nested;
    DialUp.HangUp(handle);
}

void TfrmMain::RunAction(const FiredAlarm& alarm) {
    switch (alarm.Activation) {
    case kActionShowText:
        Reminder().ShowReminder(alarm.Text);
        break;
    case kActionPlaySound:
        PlayRemind();
        break;
    case kActionTextAndSound:
        Reminder().ShowReminder(alarm.Text);
        PlayRemind();
        break;
    case kActionHangUp: {
        NestedLoop nested;
        DialUp.EnumerateConnections();
        break;
    }
    case kActionPowerOff:
        if (Message(hwnd_, std::wstring(texts::kAskPowerOff), MB_YESNO | MB_ICONQUESTION) == IDYES) {
            PrepareForSessionEnd(false);
            if (Devices().ExitWindowsWithPrivilege) Devices().ExitWindowsWithPrivilege(kForcedPowerOff);
        }
        break;
    case kActionLogOff:
        if (Message(hwnd_, std::wstring(texts::kAskLogOff), MB_YESNO | MB_ICONQUESTION) == IDYES) {
            PrepareForSessionEnd(true);
            if (Devices().ExitWindowsWithPrivilege) Devices().ExitWindowsWithPrivilege(kForcedLogOff);
        }
        break;
    case kActionScreenSaver:
        ::SendMessageW(AppWindow(), WM_SYSCOMMAND, SC_SCREENSAVE, 0);
        break;
    case kActionRunProgram:
        // An empty field would open the current folder instead of a program.
        if (!alarm.Program.empty())
            ::ShellExecuteW(nullptr, L"open", alarm.Program.c_str(), nullptr, nullptr, SW_SHOW);
        break;
    default:
        break;
    }
}

// ---- dispatch

LRESULT TfrmMain::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_TIMER:
        if (wParam == kTimer1) Timer1Timer();
        if (wParam == kSaveTimer) SaveSoon();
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
    case WM_ACTIVATE:
        focus_.OnActivate(hwnd_, wParam);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        StartSystemMove(hwnd_);
        return 0;
    case WM_DPICHANGED:
        scaler_.Change(hwnd_, ui::DpiOfChange(wParam), reinterpret_cast<const RECT*>(lParam));
        for (auto& [id, box] : boxes_)
            ::SetWindowRgn(*box, ::CreateRectRgn(0, 0, scaler_.S(14), scaler_.S(kRowHeight)), FALSE);
        PlaceCheckBoxes();
        return 0;
    case WM_CLOSE:
        FormClose();
        return 0;
    case WM_ENDSESSION:
        // The host may be ended before it can stop this plug-in: keep the alarms now.
        if (wParam) SaveAlarms();
        return 0;
    case WM_ALARMSSAVED:
        AlarmsSaved();
        return 0;
    case WM_FINISHSTOP:
        FinishPendingStop();  // frees this window: nothing of it may be touched after
        return 0;
    }
    return Default(msg, wParam, lParam);
}

}  // namespace qb::org
