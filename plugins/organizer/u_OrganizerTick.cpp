// The alarm list window's one-second tick: the countdowns, the alarms that fire, and
// what each does (the reminder, the melody, hanging up, ending the session, the screen
// saver, a program).
#include "u_Organizer.h"

#include <mmsystem.h>
#include <shellapi.h>

#include "OrgCommon.h"
#include "Plugin.h"
#include "PluginApi.h"
#include "Power.h"
#include "u_AddOrgItem.h"
#include "u_ShowText.h"
#include "ui_texts.h"

namespace qb::org {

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

}  // namespace qb::org
