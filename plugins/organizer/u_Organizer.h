// The alarm list window: the grid of alarms with a check box per row, the popup menu,
// the title strip, the one-second tick and the alarms' actions, the alarm file.
// u_Organizer.cpp: creation, showing, closing, the file and the dispatch;
// u_OrganizerGrid.cpp: the grid, its check boxes, keys and menu; u_OrganizerTick.cpp: the
// tick and the actions.
#pragma once
#include <memory>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "NativeControls.h"
#include "DeferredSave.h"
#include "DialogForm.h"
#include "Devices.h"
#include "FileIo.h"
#include "Menu.h"
#include "alarm_list.h"
#include "file_text.h"

namespace qb::org {

class TfrmMain : public ui::TDialogForm {
public:
    static constexpr const wchar_t* kClass = L"TfrmMain";
    // Fixed command ids of pmuOrganizer, so the commands can be driven from outside.
    // The menu's entries, as its table in core gives them; kN5 is "Отменить удаление".
    enum : UINT { kN4 = kCmdAddAlarm, kN2 = kCmdChangeAlarm, kN3 = kCmdDeleteAlarm, kN5 = kCmdUndoAlarmDelete };
    static constexpr UINT_PTR kTimer1 = 1;
    static constexpr UINT_PTR kSaveTimer = 2;
    static constexpr UINT kAlarmsSaved = WM_APP + 0x52;  // a background write has ended
    static constexpr int kGridId = 500;
    static constexpr int kRowHeight = 15;  // at 96 DPI

    void Create(HWND owner);  // FormCreate: the list, the grid's columns, the timer
    ~TfrmMain() override;

    const TOrganizerList& Alarms() const { return Alarms_; }
    int AddAlarm(DateTime alarmTime, int32_t activation, const std::wstring& program, const std::wstring& text);
    void UpdateAlarm(int index, DateTime alarmTime, int32_t activation, const std::wstring& program,
                     const std::wstring& text);
    void DeleteAlarm(int index);

    // Reads "qborganizer.dat"; what did not convert is reported and kept for the next save.
    void LoadAlarms();
    // Writes the file atomically; false (after telling the user) when it could not be written.
    bool SaveAlarms();

    void ShowForm();
    void StopTimer();
    // An alarm was added, changed, armed, disarmed, deleted or fired: the file is written
    // a moment after the last change of a burst.
    void AlarmsChanged();

protected:
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void bHideClick() override { Close(); }  // "Свернуть": the alarms keep running
    void bExitClick() override { FormClose(); }
    void FormShow() override;

private:
    void FormClose();
    void Timer1Timer();
    void RunAction(const FiredAlarm& alarm);
    void PlayRemind();
    void PrepareForSessionEnd(bool logOff);
    void DialUpActiveConnection(HANDLE handle);
    void CheckBoxClick(HWND box);
    void pmuOrganizerPopup(POINT screen);
    void N4Click();
    void N2Click();
    void N3Click();
    void N5Click();  // puts back the alarm deleted last
    void DrawCell(const DRAWITEMSTRUCT& di);
    // Enter, Esc and Space on the grid or a check box; false for other keys.
    bool GridKey(HWND control, UINT key);
    static LRESULT CALLBACK GridKeys(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR self);

    // Brings the grid rows and the check boxes in step with Alarms_.
    void SyncRows();
    void PlaceCheckBoxes();
    int CurrentRow() const;
    std::string FileBytes() const;

    TOrganizerList Alarms_;
    // Alarm id and its check box, in list order.
    std::vector<std::pair<uint64_t, std::unique_ptr<ui::TButton>>> boxes_;
    std::vector<uint64_t> runningTicks_;             // ticks whose actions are still running
    std::string unread_;                             // what a damaged file hid, written back on save
    FileCoding unreadCoding_ = FileCoding::Cp1251;  // the coding of the file unread_ came from
    DateTimeLocale locale_;
    DataFile file_;
    DeferredSave save_{file_, kSaveTimer, kAlarmsSaved};
    int colWidth_[4] = {20, 110, 120, 0};  // at 96 DPI (the last one is set from the grid)
    int ColWidth(int c) const;               // at the window's DPI

    ui::TListBox StringGrid1;
    ui::CommandRegistry commands_;
    ui::PopupMenu pmuOrganizer{commands_};
    TDialUp DialUp;
};

}  // namespace qb::org
