/*
 * Keeps the alarms in a vector and takes each through its life: AddAlarm appends it unarmed,
 * SetArmed arms it, Tick disarms it and stamps it with the tick's number once its time has passed,
 * and RemoveFired erases what that tick stamped. Both SetArmed and Tick go through Arm, which
 * relies on its callers for a valid index. Indices shift when alarms are removed, while an Id
 * stays with its alarm. One slot holds the last deleted alarm with its index, and list changes
 * empty it so that the index does not go stale.
 */
#include "alarm_list.h"

#include <algorithm>

#include "file_text.h"

namespace qb {

namespace {

// What the file keeps of a text, so the list holds what a restart shows.
std::wstring OneLine(std::wstring_view text) { return FileLine(text); }

std::wstring TwoDigits(int64_t v) { return std::wstring(v < 10 ? L"0" : L"") + std::to_wstring(v); }

}  // namespace

std::wstring ActivationCaption(int32_t activation) {
    if (activation < 0 || activation >= static_cast<int32_t>(kActivationCaptions.size())) return {};
    return kActivationCaptions[static_cast<size_t>(activation)];
}

int ActivationListIndex(int32_t activation) {
    return activation >= 0 && activation < static_cast<int32_t>(kActivationCaptions.size()) ? activation : -1;
}

// With activation 12 the editor's list index is -1, so an edit with nothing picked stores 12
// again.
int32_t EditedActivation(int listIndex, int32_t kept) {
    return listIndex >= 0 && listIndex < static_cast<int>(kActivationCaptions.size()) ? listIndex : kept;
}

std::array<std::wstring, 4> GridRow(const TOrgItem& item, const DateTimeLocale& loc) {
    return {std::wstring(), DateTimeToText(item.AlarmTime, loc), ActivationCaption(item.Activation),
            kCountdownPrefix + item.Countdown};
}

std::wstring CountdownText(DateTime alarmTime, DateTime now) {
    int64_t left = alarmTime.Ms - now.Ms;
    // The sign is dropped, so a time already past would show how long ago it was.
    if (left < 0) left = -left;
    // Milliseconds are cut off, not rounded. With 93,784,000 ms left there is 1 whole day and
    // 7,384 seconds, which gives "1.02:03:04".
    const int64_t seconds = left % kMsPerDay / 1000;
    return std::to_wstring(left / kMsPerDay) + L"." + TwoDigits(seconds / 3600) + L":" + TwoDigits(seconds / 60 % 60) +
           L":" + TwoDigits(seconds % 60);
}

int TOrganizerList::IndexOf(uint64_t id) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].Id == id) return static_cast<int>(i);
    return -1;
}

int TOrganizerList::AddAlarm(DateTime alarmTime, int32_t activation, std::wstring_view program,
                             std::wstring_view text) {
    TOrgItem item;
    item.AlarmTime = ClampDateTime(alarmTime);
    item.Activation = activation;
    item.Program = OneLine(program);
    item.Text = OneLine(text);
    // Ids start at 1 and only count up, so the Id of a removed alarm is not given to a new one.
    item.Id = nextId_++;
    items_.push_back(std::move(item));
    deleted_.reset();
    return Count() - 1;
}

bool TOrganizerList::UpdateAlarm(int index, DateTime alarmTime, int32_t activation, std::wstring_view program,
                                 std::wstring_view text) {
    if (!Valid(index)) return false;
    deleted_.reset();
    TOrgItem& item = items_[static_cast<size_t>(index)];
    item.AlarmTime = ClampDateTime(alarmTime);
    item.Activation = activation;
    item.Program = OneLine(program);
    item.Text = OneLine(text);
    return true;
}

bool TOrganizerList::DeleteAlarm(int index) {
    if (!Valid(index)) return false;
    // The copy has to be taken before the erase. It replaces the alarm of an earlier deletion, so
    // just one can be restored.
    deleted_.emplace(index, items_[static_cast<size_t>(index)]);
    items_.erase(items_.begin() + index);
    return true;
}

int TOrganizerList::RestoreDeleted() {
    if (!deleted_) return -1;
    // If the last of three alarms was deleted, its index 2 equals the new Count and it goes back
    // at the end. The minimum keeps the insert position inside the vector.
    const int index = std::min(deleted_->first, Count());
    items_.insert(items_.begin() + index, std::move(deleted_->second));
    deleted_.reset();
    return index;
}

void TOrganizerList::StopAlarm(int index) {
    // Arm does not read the time when disarming, so an empty one will do.
    if (Valid(index)) Arm(index, false, DateTime{});
}

void TOrganizerList::SetCountdown(int index, std::wstring_view text) {
    if (Valid(index)) items_[static_cast<size_t>(index)].Countdown = text;
}

ArmResult TOrganizerList::SetArmed(int index, bool ticked, DateTime now) {
    if (!Valid(index)) return ArmResult::Disarmed;
    const bool was = items_[static_cast<size_t>(index)].Armed;
    const ArmResult r = Arm(index, ticked, now);
    // A refused or repeated tick changes nothing, so the deleted alarm can still be restored after
    // it.
    if (items_[static_cast<size_t>(index)].Armed != was) deleted_.reset();
    return r;
}

ArmResult TOrganizerList::Arm(int index, bool ticked, DateTime now) {
    TOrgItem& item = items_[static_cast<size_t>(index)];
    // Leaves before the time check, so ticking an alarm that is already armed is not refused even
    // if its time has just passed.
    if (ticked == item.Armed) return ticked ? ArmResult::Armed : ArmResult::Disarmed;
    if (ticked) {
        if (IsBefore(item.AlarmTime, now)) {
            item.Countdown = kNoCountdown;  // ticked and unticked again at once
            return ArmResult::RefusedPast;
        }
        // A fired alarm that was then given a later time gets past the check above. It still
        // carries its tick's number and RemoveFired will erase it, so it is not armed again.
        if (item.FiredBy != 0) return ArmResult::Disarmed;
        item.Armed = true;  // the countdown starts at the next tick
        return ArmResult::Armed;
    }
    item.Armed = false;
    item.Countdown = kNoCountdown;
    return ArmResult::Disarmed;
}

TickResult TOrganizerList::Tick(DateTime now) {
    TickResult result;
    // The result keeps Tick 0 here, which RemoveFired ignores.
    if (items_.empty()) return result;
    result.Tick = nextTick_++;
    for (int i = 0; i < Count(); ++i) {
        // The reference stays valid through the calls below because nothing in this loop adds or
        // removes alarms.
        TOrgItem& item = items_[static_cast<size_t>(i)];
        if (!item.Armed) continue;
        if (IsBefore(item.AlarmTime, now)) {
            // Disarming is what stops a nested or later Tick from firing the alarm a second time.
            StopAlarm(i);
            SetCountdown(i, kNoCountdown);
            item.FiredBy = result.Tick;
            result.Fired.push_back({item.Id, item.Activation, item.Program, item.Text});
        } else {
            SetCountdown(i, CountdownText(item.AlarmTime, now));
        }
    }
    return result;
}

void TOrganizerList::RemoveFired(uint64_t tick) {
    // FiredBy is 0 in alarms that have not fired, so without this check tick 0 would erase them.
    if (tick == 0) return;
    if (std::erase_if(items_, [tick](const TOrgItem& item) { return item.FiredBy == tick; }) > 0) deleted_.reset();
}

}  // namespace qb
