/*
 * Drives the alarm list through its life in memory: adding, editing, arming, counting down,
 * firing, removal and taking back a deletion. Rows are reached by index, which shifts when one is
 * deleted, while an Id stays with its alarm. The current time is passed to SetArmed and Tick, so
 * the tests place it to the millisecond around an alarm's moment. Firing takes two steps: Tick
 * disarms the due alarms and reports them but leaves their rows, and RemoveFired, given that
 * tick's number, takes them out once their actions are done.
 */
#include "alarm_list.h"

#include <gtest/gtest.h>

#include <functional>

#include "datetime_text_locales.h"

using namespace qb;

namespace {

constexpr int64_t kSecond = 1000;

DateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    return EncodeDateTime({y, mo, d, h, mi, s, ms}).value();
}

DateTime Plus(DateTime t, int64_t ms) { return DateTime{t.Ms + ms}; }

// The moment most tests set their alarms by; their clock times are offsets from it in
// milliseconds, negative for earlier.
const DateTime kMoment = At(2024, 3, 5, 9, 0, 0);

// Ids are taken in firing order, so comparing the result checks the order as well as the set.
std::vector<uint64_t> Ids(const TickResult& r) {
    std::vector<uint64_t> ids;
    for (const auto& f : r.Fired) ids.push_back(f.Id);
    return ids;
}

// An alarm armed while its moment was still ahead.
int AddArmed(TOrganizerList& list, DateTime t, int32_t activation = 0) {
    // The clock for arming is set 60 seconds before the alarm, whatever its time, because SetArmed
    // refuses an alarm already past. A test can then tick at a later time and find it due.
    const int i = list.AddAlarm(t, activation, L"", L"");
    EXPECT_EQ(list.SetArmed(i, true, Plus(t, -60 * kSecond)), ArmResult::Armed);
    return i;
}

}  // namespace

TEST(AlarmList, ActivationCaptionsInEditorOrder) {
    const wchar_t* expected[] = {L"Показывать текст",      L"Проигрывать мелодию", L"Текст + мелодия",
                                 L"Отключить Интернет",    L"Выключить компьютер", L"Выйти из системы",
                                 L"Запустить ScreenSaver", L"Запустить приложение"};
    // The index is the activation value stored in the file, so the order of these captions is
    // fixed. Values outside 0 to 7 give an empty caption, down to the smallest integer.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(ActivationCaption(i), expected[i]) << i;
    EXPECT_EQ(ActivationCaption(-1), L"");
    EXPECT_EQ(ActivationCaption(8), L"");
    EXPECT_EQ(ActivationCaption(INT32_MIN), L"");
}

// A value no caption names (a hand-edited or newer file) shows no entry and is kept
// through the editor unless the user picks one.
TEST(AlarmList, EditorKeepsAnActivationItCannotShow) {
    struct Case {
        int32_t stored;
        int shown;
    };
    // ActivationListIndex turns a value without a caption into -1, and EditedActivation takes -1
    // as nothing picked and returns the stored value: 123456 shows no entry and stays 123456, but
    // becomes 3 once entry 3 is picked.
    for (const Case c : {Case{0, 0}, Case{7, 7}, Case{8, -1}, Case{-1, -1}, Case{123456, -1}, Case{INT32_MIN, -1}}) {
        EXPECT_EQ(ActivationListIndex(c.stored), c.shown) << c.stored;
        EXPECT_EQ(EditedActivation(ActivationListIndex(c.stored), c.stored), c.stored) << "unchanged " << c.stored;
        EXPECT_EQ(EditedActivation(3, c.stored), 3) << "picked over " << c.stored;
    }
    EXPECT_EQ(EditedActivation(8, 9), 9) << "no such entry";
}

TEST(AlarmList, AddedAlarmIsANewLastRowUnarmed) {
    TOrganizerList list;
    EXPECT_EQ(list.AddAlarm(At(2024, 3, 5, 9, 5, 7), 1, L"prog", L"text"), 0);
    // 99 has no caption, yet the list accepts it; only the grid's activation cell stays empty.
    EXPECT_EQ(list.AddAlarm(At(2024, 3, 6), 99, L"", L""), 1);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_FALSE(list[0].Armed);
    EXPECT_NE(list[0].Id, list[1].Id);
    // The first cell has no text. A time of midnight is left out of the second, which is why the
    // other alarm shows just its date.
    const auto row = GridRow(list[0], test::Russian());
    EXPECT_EQ(row[0], L"");
    EXPECT_EQ(row[1], L"05.03.2024 9:05:07");
    EXPECT_EQ(row[2], L"Проигрывать мелодию");
    EXPECT_EQ(row[3], L"Осталось: --:--:--");
    EXPECT_EQ(GridRow(list[1], test::EnglishUs())[1], L"3/6/2024");
    EXPECT_EQ(GridRow(list[1], test::Russian())[2], L"");  // activation outside 0..7
}

TEST(AlarmList, FieldsStayOneLineEachAsTheFileKeepsThem) {
    TOrganizerList list;
    // CR and LF are replaced one for one, so the pair in the program becomes two spaces. A line
    // end kept here would add a line to the alarm's five in the file and shift all that follow.
    list.AddAlarm(kMoment, 7, L"C:\\a\r\nb.exe", L"\"x\ny\",z\r");
    EXPECT_EQ(list[0].Program, L"C:\\a  b.exe");
    EXPECT_EQ(list[0].Text, L"\"x y\",z ");
    list.UpdateAlarm(0, kMoment, 7, L"p\rq", L"t\n");
    EXPECT_EQ(list[0].Program, L"p q");
    EXPECT_EQ(list[0].Text, L"t ");
}

TEST(AlarmList, UpdateKeepsTheArmedStateTheCountdownAndTheRow) {
    TOrganizerList list;
    list.AddAlarm(kMoment, 0, L"", L"a");
    AddArmed(list, Plus(kMoment, 3600 * kSecond));
    // Set by hand, so that the check below shows UpdateAlarm leaving the countdown alone even
    // though the time moves to 2030.
    list.SetCountdown(1, L"0.01:00:00");
    EXPECT_TRUE(list.UpdateAlarm(1, At(2030, 1, 1), 5, L"new", L"b,c"));
    EXPECT_EQ(list[1].AlarmTime, At(2030, 1, 1));
    EXPECT_EQ(list[1].Activation, 5);
    EXPECT_EQ(list[1].Program, L"new");
    EXPECT_EQ(list[1].Text, L"b,c");
    EXPECT_TRUE(list[1].Armed);
    EXPECT_EQ(list[1].Countdown, L"0.01:00:00");
    EXPECT_EQ(list[0].Text, L"a");
    // Row 2 equals the count and is the first index out of range; both bad indexes are reported by
    // false and change nothing.
    EXPECT_FALSE(list.UpdateAlarm(2, kMoment, 0, L"", L""));
    EXPECT_FALSE(list.UpdateAlarm(-1, kMoment, 0, L"", L""));
}

TEST(AlarmList, DeletingMovesTheFollowingRowsUp) {
    TOrganizerList list;
    list.AddAlarm(At(2024, 1, 1), 0, L"first", L"");
    list.AddAlarm(At(2024, 1, 2), 0, L"second", L"");
    // Added with an empty program, which is how the row is recognised after it moves up.
    AddArmed(list, At(2024, 1, 3));
    const uint64_t third = list[2].Id;
    EXPECT_TRUE(list.DeleteAlarm(1));
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list[1].Program, L"");
    EXPECT_TRUE(list[1].Armed);  // the check box moved up with its row
    // An Id is the way to find a row again after a deletion; IndexOf gives its present index, or
    // -1 once it is gone.
    EXPECT_EQ(list.IndexOf(third), 1);
    EXPECT_FALSE(list.DeleteAlarm(2));
    EXPECT_FALSE(list.DeleteAlarm(-1));
    EXPECT_EQ(list.Count(), 2);
    EXPECT_TRUE(list.DeleteAlarm(0));
    EXPECT_TRUE(list.DeleteAlarm(0));
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.IndexOf(third), -1);
}

TEST(AlarmList, TickingRefusesAnAlarmSetInThePast) {
    struct Case {
        int64_t offset;  // alarm time minus now
        ArmResult result;
    };
    // The limit is exact: an alarm due right now can still be armed, one a millisecond earlier
    // cannot.
    const Case cases[] = {
        {-60 * kSecond, ArmResult::RefusedPast},
        {-1, ArmResult::RefusedPast},
        {0, ArmResult::Armed},
        {1, ArmResult::Armed},
        {60 * kSecond, ArmResult::Armed},
    };
    for (const auto& c : cases) {
        TOrganizerList list;
        list.AddAlarm(Plus(kMoment, c.offset), 0, L"", L"");
        EXPECT_EQ(list.SetArmed(0, true, kMoment), c.result) << c.offset;
        EXPECT_EQ(list[0].Armed, c.result == ArmResult::Armed) << c.offset;
        EXPECT_EQ(list[0].Countdown, kNoCountdown) << c.offset;
        EXPECT_EQ(list.Count(), 1);  // a refused alarm stays in the list
    }
    EXPECT_STREQ(kPastAlarmMessage, L"Выбранный будильник установлен на дату в прошлом.");
}

TEST(AlarmList, UntickingResetsTheCountdownAndOnlyAChangeCounts) {
    TOrganizerList list;
    AddArmed(list, kMoment);
    // A tick 90 seconds ahead gives the countdown a value, "0.00:01:30", so that the reset by
    // StopAlarm below can be seen.
    list.Tick(Plus(kMoment, -90 * kSecond));
    EXPECT_EQ(list[0].Countdown, L"0.00:01:30");
    // Ticking an armed box again changes nothing, even once its time has passed.
    EXPECT_EQ(list.SetArmed(0, true, Plus(kMoment, kSecond)), ArmResult::Armed);
    EXPECT_TRUE(list[0].Armed);
    list.StopAlarm(0);
    EXPECT_FALSE(list[0].Armed);
    EXPECT_EQ(list[0].Countdown, kNoCountdown);
    EXPECT_EQ(GridRow(list[0], test::Russian())[3], L"Осталось: --:--:--");
}

TEST(AlarmList, CountdownShowsDaysThenTheTimeOfDayLeft) {
    struct Case {
        int64_t left;
        std::wstring text;
    };
    // Days are not capped and the remainder is a time of day with milliseconds dropped: 400 days,
    // 61 seconds and 500 ms give "400.00:01:01", and a millisecond short of a day gives
    // "0.23:59:59".
    const Case cases[] = {
        {0, L"0.00:00:00"},
        {999, L"0.00:00:00"},  // seconds truncated
        {(5 * 60 + 12) * kSecond, L"0.00:05:12"},
        {kMsPerDay - 1, L"0.23:59:59"},
        {kMsPerDay, L"1.00:00:00"},
        {2 * kMsPerDay + 3 * 3600 * kSecond, L"2.03:00:00"},
        {400 * kMsPerDay + 61 * kSecond + 500, L"400.00:01:01"},
    };
    for (const auto& c : cases) EXPECT_EQ(CountdownText(Plus(kMoment, c.left), kMoment), c.text) << c.left;
}

TEST(AlarmTick, CountsDownThenFiresOnceAMillisecondAfterItsMoment) {
    TOrganizerList list;
    list.AddAlarm(kMoment, 2, L"prog", L"\"a b\",c");
    // Armed 2800 ms ahead, so later ticks a second apart fall between whole seconds: 2800 ms left
    // shows 2, 1800 shows 1 and 800 shows 0.
    ASSERT_EQ(list.SetArmed(0, true, Plus(kMoment, -3 * kSecond + 200)), ArmResult::Armed);
    const uint64_t id = list[0].Id;

    const struct {
        int64_t now;  // relative to the alarm's moment
        const wchar_t* countdown;
    } before[] = {{-2800, L"0.00:00:02"}, {-1800, L"0.00:00:01"}, {-800, L"0.00:00:00"}, {0, L"0.00:00:00"}};
    for (const auto& b : before) {
        const TickResult r = list.Tick(Plus(kMoment, b.now));
        EXPECT_TRUE(r.Fired.empty()) << b.now;
        EXPECT_EQ(list[0].Countdown, b.countdown) << b.now;
        EXPECT_TRUE(list[0].Armed);
    }

    // An alarm fires only when the clock is past its moment. At exactly that moment it still shows
    // zero and stays armed, which matches SetArmed accepting an alarm due now.
    const TickResult fired = list.Tick(Plus(kMoment, 1));
    ASSERT_EQ(fired.Fired.size(), 1u);
    EXPECT_EQ(fired.Fired[0].Id, id);
    EXPECT_EQ(fired.Fired[0].Activation, 2);
    EXPECT_EQ(fired.Fired[0].Program, L"prog");
    EXPECT_EQ(fired.Fired[0].Text, L"\"a b\",c");
    ASSERT_EQ(list.Count(), 1);  // the row stays while the actions run
    EXPECT_FALSE(list[0].Armed);
    EXPECT_EQ(list[0].Countdown, kNoCountdown);

    EXPECT_TRUE(list.Tick(Plus(kMoment, 1000)).Fired.empty());  // a nested tick does not fire it again
    EXPECT_EQ(list.Count(), 1);
    // The row goes only now, by the number of the tick that fired it.
    list.RemoveFired(fired.Tick);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_TRUE(list.Tick(Plus(kMoment, 2000)).Fired.empty());
}

TEST(AlarmTick, DueAlarmsFireInListOrderAndUnarmedOnesStay) {
    TOrganizerList list;
    AddArmed(list, kMoment, 0);
    list.AddAlarm(Plus(kMoment, -3600 * kSecond), 1, L"", L"");  // past but never armed
    AddArmed(list, kMoment, 4);
    AddArmed(list, Plus(kMoment, 10 * kSecond), 5);
    const uint64_t first = list[0].Id, third = list[2].Id, unarmed = list[1].Id, later = list[3].Id;

    // Half a second after the moment, rows 0 and 2 are due. The last alarm has 9500 ms left and
    // shows 9 seconds; the past one is skipped because it was never armed.
    const TickResult r = list.Tick(Plus(kMoment, 500));
    EXPECT_EQ(Ids(r), (std::vector<uint64_t>{first, third}));
    EXPECT_EQ(list[3].Countdown, L"0.00:00:09");
    list.RemoveFired(r.Tick);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list[0].Id, unarmed);
    EXPECT_EQ(list[0].Countdown, kNoCountdown);
    EXPECT_EQ(list[1].Id, later);
    EXPECT_TRUE(list[1].Armed);
}

TEST(AlarmTick, ANestedTickRemovesOnlyWhatItFired) {
    TOrganizerList list;
    AddArmed(list, kMoment, 4);                     // waits for its confirmation box
    AddArmed(list, Plus(kMoment, 5 * kSecond), 0);  // comes due meanwhile
    const uint64_t outerId = list[0].Id;
    const TickResult outer = list.Tick(Plus(kMoment, 100));
    ASSERT_EQ(outer.Fired.size(), 1u);

    // The first alarm was disarmed when it fired, so this tick reports only the second. Each tick
    // that fires has its own number, which lets the inner one clean up while the outer one's
    // actions still run.
    const TickResult nested = list.Tick(Plus(kMoment, 5100));
    ASSERT_EQ(nested.Fired.size(), 1u);
    EXPECT_NE(nested.Tick, outer.Tick);
    list.RemoveFired(nested.Tick);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list[0].Id, outerId);  // still shown until its own tick ends

    list.RemoveFired(outer.Tick);
    EXPECT_EQ(list.Count(), 0);
}

TEST(AlarmTick, AFiredAlarmCannotBeArmedAgainBeforeItGoes) {
    TOrganizerList list;
    AddArmed(list, kMoment);
    const TickResult r = list.Tick(Plus(kMoment, 1));
    ASSERT_EQ(r.Fired.size(), 1u);
    // Two separate rules keep a fired alarm from being armed. Here its time is past; after the
    // edit to 2030 the time would do, but the row is already marked as fired, so the answer is
    // Disarmed. Without the second rule it could be armed and then vanish with RemoveFired.
    EXPECT_EQ(list.SetArmed(0, true, Plus(kMoment, 2)), ArmResult::RefusedPast);
    list.UpdateAlarm(0, At(2030, 1, 1), 0, L"", L"");  // the editor moved it ahead meanwhile
    EXPECT_EQ(list.SetArmed(0, true, Plus(kMoment, 3)), ArmResult::Disarmed);
    EXPECT_TRUE(list.Tick(Plus(kMoment, 4)).Fired.empty());
    list.RemoveFired(r.Tick);
    EXPECT_EQ(list.Count(), 0);
}

TEST(AlarmTick, AnArmedAlarmMovedIntoThePastFiresAtTheNextTick) {
    TOrganizerList list;
    AddArmed(list, Plus(kMoment, 3600 * kSecond));
    // UpdateAlarm does not compare the new time with the clock and keeps the alarm armed, so one
    // moved an hour back is simply due at the next tick.
    list.UpdateAlarm(0, Plus(kMoment, -3600 * kSecond), 3, L"", L"");
    EXPECT_EQ(list.Tick(kMoment).Fired.size(), 1u);
}

TEST(AlarmTick, AnEmptyListHasNothingToDo) {
    TOrganizerList list;
    const TickResult r = list.Tick(kMoment);
    // With no alarms the tick number is 0, and passing it on to RemoveFired must do no harm, so
    // callers need not test for it.
    EXPECT_EQ(r.Tick, 0u);
    EXPECT_TRUE(r.Fired.empty());
    list.RemoveFired(r.Tick);
    EXPECT_EQ(list.Count(), 0);
}

TEST(AlarmList, DeletedAlarmComesBackInItsPlaceWithEveryField) {
    TOrganizerList list;
    list.AddAlarm(At(2097, 1, 1), 0, L"", L"first");
    const int armed = AddArmed(list, Plus(kMoment, 3600 * kSecond), 7);
    // AddArmed leaves program and text empty; they are filled in here so that the restored row has
    // something to lose in every field.
    list.UpdateAlarm(armed, Plus(kMoment, 3600 * kSecond), 7, L"C:\\run.exe", L"line one,\"line two\"");
    list.AddAlarm(At(2097, 1, 3), 2, L"", L"third");
    list.Tick(kMoment);  // its countdown runs
    // A copy, not a reference: deleting the row moves the others, and the values must outlast it.
    const TOrgItem before = list[armed];
    ASSERT_FALSE(list.CanRestoreDeleted());
    EXPECT_EQ(list.RestoreDeleted(), -1);

    ASSERT_TRUE(list.DeleteAlarm(armed));
    EXPECT_EQ(list.Count(), 2);
    list.Tick(Plus(kMoment, kSecond));  // ticks change no alarm of the user's
    ASSERT_TRUE(list.CanRestoreDeleted());
    EXPECT_EQ(list.RestoreDeleted(), armed);
    ASSERT_EQ(list.Count(), 3);
    const TOrgItem& back = list[armed];
    EXPECT_EQ(back.AlarmTime.Ms, before.AlarmTime.Ms);
    EXPECT_EQ(back.Activation, 7);
    EXPECT_EQ(back.Program, L"C:\\run.exe");
    EXPECT_EQ(back.Text, before.Text);
    EXPECT_TRUE(back.Armed);
    // The tick made while the alarm was deleted did not reach it, so it returns with the hour it
    // showed before and not a second less.
    EXPECT_EQ(back.Countdown, before.Countdown);
    EXPECT_EQ(back.Id, before.Id);
    EXPECT_EQ(list[0].Text, L"first");
    EXPECT_EQ(list[2].Text, L"third");
    EXPECT_FALSE(list.CanRestoreDeleted()) << "once";
}

TEST(AlarmList, TheNextChangeEndsWhatCanBePutBack) {
    // Each change works on rows 0 and 1 of the list prepared below. The last one ticks a second
    // after row 1 is due, so that RemoveFired really takes a row out; a tick alone would leave the
    // deletion restorable.
    const std::vector<std::pair<const char*, std::function<void(TOrganizerList&)>>> changes = {
        {"add", [](TOrganizerList& l) { l.AddAlarm(At(2097, 2, 1), 0, L"", L""); }},
        {"change", [](TOrganizerList& l) { l.UpdateAlarm(0, At(2097, 2, 1), 1, L"", L"x"); }},
        {"arm", [](TOrganizerList& l) { l.SetArmed(0, true, kMoment); }},
        {"fired and removed", [](TOrganizerList& l) { l.RemoveFired(l.Tick(Plus(kMoment, 2 * kSecond)).Tick); }},
    };
    for (const auto& [name, change] : changes) {
        TOrganizerList list;
        list.AddAlarm(At(2097, 1, 1), 0, L"", L"kept");
        AddArmed(list, Plus(kMoment, kSecond));
        list.AddAlarm(At(2097, 1, 2), 0, L"", L"deleted");
        // The last row is deleted, so rows 0 and 1 keep their places for the change that follows.
        ASSERT_TRUE(list.DeleteAlarm(2));
        ASSERT_TRUE(list.CanRestoreDeleted());
        change(list);
        EXPECT_FALSE(list.CanRestoreDeleted()) << name;
    }
    // A second deletion keeps only itself.
    TOrganizerList list;
    list.AddAlarm(At(2097, 1, 1), 0, L"", L"a");
    list.AddAlarm(At(2097, 1, 2), 0, L"", L"b");
    // Both calls name row 0: the first removes "a", and the second removes "b", which has moved
    // up. Only "b" can come back, so the count ends at 1.
    list.DeleteAlarm(0);
    list.DeleteAlarm(0);
    EXPECT_EQ(list.RestoreDeleted(), 0);
    EXPECT_EQ(list[0].Text, L"b");
    EXPECT_EQ(list.Count(), 1);
}
