// The alarm plug-in's list of alarms and its rules, free of any window: the list window
// shows one grid row per alarm and a check box that arms it; the one-second timer asks
// Tick which alarms fire and runs their actions.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "datetime_text.h"

namespace qb {

// Captions of the editor's activation list, in index order; also column 2 of the grid.
inline constexpr std::array<const wchar_t*, 8> kActivationCaptions = {
    L"Показывать текст",    L"Проигрывать мелодию", L"Текст + мелодия",       L"Отключить Интернет",
    L"Выключить компьютер", L"Выйти из системы",    L"Запустить ScreenSaver", L"Запустить приложение"};

// What an alarm does when it fires: its Activation as the file stores it, in the order
// of the captions above.
enum AlarmAction : int32_t {
    kActionShowText = 0,
    kActionPlaySound = 1,
    kActionTextAndSound = 2,
    kActionHangUp = 3,
    kActionPowerOff = 4,
    kActionLogOff = 5,
    kActionScreenSaver = 6,
    kActionRunProgram = 7,
};
static_assert(kActionRunProgram + 1 == kActivationCaptions.size(), "a caption for every action");

inline constexpr const wchar_t* kPastAlarmMessage = L"Выбранный будильник установлен на дату в прошлом.";
inline constexpr const wchar_t* kCountdownPrefix = L"Осталось: ";
inline constexpr const wchar_t* kNoCountdown = L"--:--:--";

// The caption of an activation; empty outside 0 to 7.
std::wstring ActivationCaption(int32_t activation);

// The editor's list shows an activation that a caption names, and no entry for any
// other value (a hand-edited or newer file): -1.
int ActivationListIndex(int32_t activation);
// What the editor stores: the entry the user picked, or, with no entry picked, the
// activation the alarm had, whatever its value.
int32_t EditedActivation(int listIndex, int32_t kept);

struct TOrgItem {
    DateTime AlarmTime;
    int32_t Activation = 0;
    std::wstring Program;
    std::wstring Text;                      // the reminder's lines in comma-text form
    bool Armed = false;                     // the row's check box is ticked
    std::wstring Countdown = kNoCountdown;  // column 3, after kCountdownPrefix
    uint64_t Id = 0;                        // stays with the alarm while indices shift, so an open editor finds it
    uint64_t FiredBy = 0;                   // the tick that fired it, which removes it when its actions are done
};

// The grid texts of one alarm: column 0 is under the check box and stays empty.
std::array<std::wstring, 4> GridRow(const TOrgItem& item, const DateTimeLocale& loc);

// "D.hh:mm:ss" left until the alarm: whole days, then the rest as a time of day.
std::wstring CountdownText(DateTime alarmTime, DateTime now);

enum class ArmResult {
    Armed,
    Disarmed,
    RefusedPast  // left unarmed; show kPastAlarmMessage
};

// What a fired alarm's action needs, copied: the action may outlive the alarm's row.
struct FiredAlarm {
    uint64_t Id = 0;
    int32_t Activation = 0;
    std::wstring Program;
    std::wstring Text;
};

struct TickResult {
    uint64_t Tick = 0;  // pass to RemoveFired once the actions have run
    std::vector<FiredAlarm> Fired;
};

class TOrganizerList {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    const TOrgItem& operator[](int index) const { return items_.at(static_cast<size_t>(index)); }
    const std::vector<TOrgItem>& Items() const { return items_; }
    int IndexOf(uint64_t id) const;  // -1 when the alarm is gone

    // Appends an unarmed alarm and returns its index. A field of "qborganizer.dat" is one
    // line, so the program and the text are kept as FileLine makes them (line breaks and
    // other control characters but the tab become spaces).
    int AddAlarm(DateTime alarmTime, int32_t activation, std::wstring_view program, std::wstring_view text);
    // Keeps the armed state and the countdown; no check against the past (a past armed
    // alarm fires at the next tick). False for an index that names no alarm.
    bool UpdateAlarm(int index, DateTime alarmTime, int32_t activation, std::wstring_view program,
                     std::wstring_view text);
    // The alarm deleted last is kept, with every field and its place, until the next
    // change to the list (adding, changing, arming or disarming, another deletion, an alarm
    // removed after it fired); the countdown of the ticks is no change.
    bool DeleteAlarm(int index);
    bool CanRestoreDeleted() const { return deleted_.has_value(); }
    // Puts the kept alarm back where it was; its index, or -1 when none is kept.
    int RestoreDeleted();
    void StopAlarm(int index);
    void SetCountdown(int index, std::wstring_view text);

    // The check box changed to ticked or unticked. An alarm set before now is refused, and
    // so is one that already fired. Unticking resets the countdown. No change, no effect.
    ArmResult SetArmed(int index, bool ticked, DateTime now);

    // The once-a-second check: every armed alarm set before now fires (unticked, countdown
    // reset, marked with this tick); the others get their countdown. The alarms stay in the
    // list until RemoveFired(result.Tick), so a tick nested in an action's message loop
    // neither fires them again nor removes the alarms of the tick that is still running.
    TickResult Tick(DateTime now);
    void RemoveFired(uint64_t tick);

private:
    bool Valid(int index) const { return index >= 0 && index < Count(); }
    ArmResult Arm(int index, bool ticked, DateTime now);

    std::vector<TOrgItem> items_;
    std::optional<std::pair<int, TOrgItem>> deleted_;  // its index, and the alarm
    uint64_t nextId_ = 1;
    uint64_t nextTick_ = 1;
};

}  // namespace qb
