/*
 * Runs the window in which an alarm's date, time, activation, program and text are typed. Opening
 * it chooses between adding and changing, and a change remembers the alarm's id; FormShow then
 * fills the controls from that alarm or from the present moment. OK reads the controls back and
 * passes the values to the main form, which owns the list, so nothing is stored before that click.
 * The memo's lines are kept as one comma text, split when shown and joined when stored. The window
 * is modeless: alarms may come and go behind it, so the id is looked up again at the click.
 */
#include "u_AddOrgItem.h"

#include <commctrl.h>

#include <vector>

#include "FileDialogs.h"
#include "OrgCommon.h"
#include "Plugin.h"
#include "alarm_list.h"
#include "comma_text.h"
#include "WindowText.h"
#include "ui_texts.h"
#include "u_Organizer.h"

namespace qb::org {

namespace {
constexpr int kWidth = 253, kHeight = 311;

HWND Control(HWND parent, const wchar_t* cls, const wchar_t* text, DWORD style, int x, int y, int w, int h, int id,
             HFONT font, DWORD exStyle = 0) {
    // For a child window the menu argument carries the control's id, which later comes back in the
    // low word of WM_COMMAND.
    HWND c = ::CreateWindowExW(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ui::Instance(), nullptr);
    ::SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return c;
}

DateTime PickerValue(HWND picker) {
    SYSTEMTIME st{};
    // Any answer but GDT_VALID means st was not filled, so the present moment stands in for it.
    if (::SendMessageW(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st)) != GDT_VALID) return Now();
    return FromSystemTime(st);
}

void SetPicker(HWND picker, DateTime t) {
    SYSTEMTIME st = ToSystemTime(t);
    // The moment goes in as a whole second, since the picker shows no smaller unit.
    st.wMilliseconds = 0;
    ::SendMessageW(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&st));
}
}  // namespace

void TfrmAddOrgItem::Create(HWND owner) {
    ui::DialogFrame frame;
    frame.strip = ui::DialogFrame::Strip::Marked;
    frame.modeless = true;  // the host's loop gives it the dialog keys
    frame.frameColor = RGB(255, 255, 255);
    frame.bodyPanel = L"Panel1";
    frame.titleRect = {80, 1, 190, 12};
    frame.titleFont = PxFont(L"Arial", 9);
    frame.hideSpotX = 240;
    frame.firstPlace = POINT{594, 231};
    CreateForm(owner, kClass, L"Добавить напоминание", kWidth, kHeight, frame);
    // The controls become children of the body panel, so CreateForm has to come first.
    HWND p = Body();
    const HFONT arial = PxFont(L"Arial", 11), sans = PxFont(L"MS Sans Serif", 11);

    // In keyboard order.
    btnOk = Control(p, L"Button", L"ОК", WS_TABSTOP | BS_DEFPUSHBUTTON, 12, 271, 75, 25, kBtnOk, sans);
    dtpDate = Control(p, DATETIMEPICK_CLASSW, L"", WS_TABSTOP | DTS_SHORTDATEFORMAT, 140, 60, 101, 22, kDtpDate, arial);
    Button1 = Control(p, L"Button", L"Отменить", WS_TABSTOP, 124, 271, 75, 25, kButton1, sans);
    dtpTime = Control(p, DATETIMEPICK_CLASSW, L"", WS_TABSTOP | DTS_TIMEFORMAT | DTS_UPDOWN, 8, 60, 97, 22, kDtpTime,
                      arial);
    // The height of 200 includes the dropped-down list; the closed box takes its height from the
    // font.
    cbxActivate = Control(p, L"ComboBox", L"", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 8, 104, 145, 200,
                          kCbxActivate, sans);
    for (const wchar_t* caption : kActivationCaptions)
        ::SendMessageW(cbxActivate, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(caption));
    ::SendMessageW(cbxActivate, CB_SETCURSEL, 0, 0);
    edtProgram = Control(p, L"Edit", L"", WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 8, 156, 153, 19, kEdtProgram, sans);
    Button2 = Control(p, L"Button", L"Выбрать!", WS_TABSTOP, 168, 152, 75, 25, kButton2, sans);
    memText = Control(p, L"Edit", L"", WS_TABSTOP | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN,
                      8, 200, 237, 69, kMemText, sans);
    ui::LeaveTabAndEscToForm(memText);

    ui::TLabel3D::Style label;
    label.font = arial;
    Label2.Create(p, L"Текущее время:", 8, 16, 86, 14, label);
    lblTime.Create(p, L"", 96, 16, 46, 14, label);
    lblDate.Create(p, L"", 144, 16, 60, 14, label);
    Label3.Create(p, L"Время:", 8, 40, 60, 14, label);
    Label4.Create(p, L"Дата:", 144, 40, 60, 14, label);
    ui::TLabel3D::Style caption;
    caption.font = sans;
    Label3D3.Create(p, L"Активизация:", 8, 88, 100, 14, caption);
    Label3D6.Create(p, L"Приложение:", 8, 140, 100, 14, caption);
    Label3D4.Create(p, L"Текст:", 8, 184, 100, 14, caption);
    StackStrip();
    ScaleToDpi();  // laid out at 96 DPI
}

void TfrmAddOrgItem::SetClock(const std::wstring& time, const std::wstring& date) {
    // The tick calls this again and again with mostly the same date, so a label is written only
    // when its text differs and does not repaint for nothing.
    if (lblTime.Text() != time) lblTime.SetText(time);
    if (lblDate.Text() != date) lblDate.SetText(date);
}

void TfrmAddOrgItem::OpenToAdd() {
    AddMode = true;
    ShowModeless();
}

void TfrmAddOrgItem::OpenToChange(int index) {
    AddMode = false;
    EditIndex = index;
    const TOrganizerList& alarms = MainForm().Alarms();
    // An index outside the list leaves 0 here instead of reading past the end.
    editId_ = index >= 0 && index < alarms.Count() ? alarms[index].Id : 0;
    ShowModeless();
}

void TfrmAddOrgItem::FormShow() {
    focus_.Reset();  // a new edit starts at the first control
    const TOrganizerList& alarms = MainForm().Alarms();
    // The row is found by id at this moment; an alarm no longer in the list is treated like a new
    // one, with empty fields.
    const int index = alarms.IndexOf(editId_);
    if (AddMode || index < 0) {
        keptActivation_ = 0;
        const DateTime now = Now();
        SetPicker(dtpDate, now);
        SetPicker(dtpTime, now);
        ::SetWindowTextW(memText, L"");
        ::SendMessageW(cbxActivate, CB_SETCURSEL, 0, 0);
        ::SetWindowTextW(edtProgram, L"");
        return;
    }
    const TOrgItem& item = alarms[index];
    SetPicker(dtpDate, item.AlarmTime);
    SetPicker(dtpTime, item.AlarmTime);
    std::wstring text;
    // The reverse of what btnOkClick does with ToCommaText. The lines are joined with CR LF
    // because a multiline edit breaks lines only there, and MemoLines splits at the same pair.
    const std::vector<std::wstring> lines = FromCommaText(item.Text);
    for (size_t i = 0; i < lines.size(); ++i) text += (i ? L"\r\n" : L"") + lines[i];
    ::SetWindowTextW(memText, text.c_str());
    keptActivation_ = item.Activation;
    ::SendMessageW(cbxActivate, CB_SETCURSEL, ActivationListIndex(item.Activation), 0);
    ::SetWindowTextW(edtProgram, item.Program.c_str());
}

// Splits the memo at CR LF. "a\r\nb\r\n" gives "a" and "b": after "b" start is 6, the text's
// length, and the loop ends. Empty lines in between are kept, and an empty memo gives no lines at
// all.
std::vector<std::wstring> TfrmAddOrgItem::MemoLines() const {
    const std::wstring text = WindowText(memText);
    std::vector<std::wstring> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find(L"\r\n", start);
        lines.push_back(text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
        if (end == std::wstring::npos) break;
        start = end + 2;
    }
    return lines;  // a final line break opens no line of its own, as in the memo
}

void TfrmAddOrgItem::btnOkClick() {
    const DateTime moment = CombineDateAndTime(PickerValue(dtpDate), PickerValue(dtpTime));
    const std::wstring text = ToCommaText(MemoLines());
    const std::wstring program = WindowText(edtProgram);
    // CB_GETCURSEL gives -1 when no entry is selected, which is why the activation kept by
    // FormShow goes along.
    const int32_t activation =
        EditedActivation(static_cast<int>(::SendMessageW(cbxActivate, CB_GETCURSEL, 0, 0)), keptActivation_);

    TfrmMain& main = MainForm();
    // Looked up anew, since rows may have shifted while the window was open; EditIndex could by
    // now point at another alarm.
    const int index = main.Alarms().IndexOf(editId_);
    if (AddMode || index < 0) {
        // An alarm removed while it was being changed comes back as a new one, unarmed:
        // what the user typed is never stored into another alarm, nor lost.
        main.AddAlarm(moment, activation, program, text);
    } else {
        main.UpdateAlarm(index, moment, activation, program, text);
    }
    Close();
}

void TfrmAddOrgItem::Button2Click() {
    ui::TOpenDialog dialog;
    dialog.Filter = std::wstring(texts::kAlarmProgramFilter);
    // Read whole, however long: the program typed is never cut.
    dialog.FileName = WindowText(edtProgram);
    dialog.MustExist = true;
    // The file dialog runs its own message loop, during which the host can still call in. This
    // object marks that time as nested, and a StopPlugin arriving meanwhile is finished later
    // through WM_FINISHSTOP.
    NestedLoop nested;
    if (dialog.Execute(hwnd_)) ::SetWindowTextW(edtProgram, dialog.FileName.c_str());
}

LRESULT TfrmAddOrgItem::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_COMMAND:
        // BN_CLICKED is 0, the same code the dialog keys send. kBtnOk is 1 and kButton1 is 2,
        // equal to IDOK and IDCANCEL, so Enter and Esc reach the same cases as the mouse.
        // Renumbering the ids would break this.
        if (HIWORD(wParam) == BN_CLICKED) {
            switch (LOWORD(wParam)) {
            case kBtnOk: btnOkClick(); return 0;
            case kButton1: Close(); return 0;
            case kButton2: Button2Click(); return 0;
            }
        }
        if (LOWORD(wParam) == IDCANCEL) Close();
        return 0;
    case DM_GETDEFID: {
        // Enter presses the focused button, elsewhere "ОК" (a line break in the memo).
        HWND focus = ::GetFocus();
        const int id = focus == Button1 || focus == Button2 ? ::GetDlgCtrlID(focus) : kBtnOk;
        return MAKELRESULT(id, DC_HASDEFID);
    }
    }
    return TDialogForm::HandleMessage(msg, wParam, lParam);
}

}  // namespace qb::org
