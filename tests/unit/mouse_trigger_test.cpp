/*
 * Drives a middle-button state machine with plain values, so positions, key states and millisecond
 * times need no real mouse or clock. A press either goes through, toggles the panel at once, or
 * starts a hold that later ticks and the release decide. The trigger remembers between calls
 * whether the button's press was withheld, and the next release is judged by that memory. Tests
 * therefore call SetOptions, Press, Tick and Release in the order of a real gesture, and build a
 * new trigger where no earlier state may leak in.
 */
#include "mouse_trigger.h"

#include <gtest/gtest.h>

#include <string>

using namespace qb;

namespace {

constexpr Point kAt{500, 400};
constexpr KeysHeld kNoKeys{};
// The values are given in the order Ctrl, Shift, Alt; another order of the fields would still
// compile and silently change what these constants mean.
constexpr KeysHeld kCtrl{true, false, false};
constexpr KeysHeld kShift{false, true, false};
constexpr KeysHeld kAlt{false, false, true};
constexpr KeysHeld kCtrlShift{true, true, false};
constexpr int kDrag = 4;  // the system's drag rectangle, 4 x 4 by default

// Swallow is off unless asked for, so a plain Made(trigger) lets a press that toggles the panel
// reach the program as well.
MiddleButtonTrigger Made(MouseTrigger trigger, bool swallow = false) {
    MiddleButtonTrigger t;
    t.SetOptions({trigger, swallow});
    return t;
}

// The answer expected wherever an event goes on to the program and nothing else happens.
const TriggerAnswer kPass{};
const TriggerAnswer kToggle{TriggerAction::TogglePanel, false};
const TriggerAnswer kToggleSwallowed{TriggerAction::TogglePanel, true};

}  // namespace

TEST(MouseTrigger, EachTriggerAnswersOnlyItsOwnKeys) {
    struct Case {
        MouseTrigger trigger;
        KeysHeld keys;
        bool shows;
    };
    // Middle ignores the modifiers, while the three modifier triggers want exactly their own key:
    // Ctrl+Shift answers neither CtrlMiddle nor ShiftMiddle, and Ctrl+Alt does not answer
    // AltMiddle.
    const Case cases[] = {
        {MouseTrigger::Middle, kNoKeys, true},     {MouseTrigger::Middle, kCtrlShift, true},
        {MouseTrigger::CtrlMiddle, kCtrl, true},   {MouseTrigger::CtrlMiddle, kNoKeys, false},
        {MouseTrigger::CtrlMiddle, kShift, false}, {MouseTrigger::CtrlMiddle, kCtrlShift, false},
        {MouseTrigger::ShiftMiddle, kShift, true}, {MouseTrigger::ShiftMiddle, kCtrl, false},
        {MouseTrigger::ShiftMiddle, kCtrlShift, false},
        {MouseTrigger::AltMiddle, kAlt, true},     {MouseTrigger::AltMiddle, kNoKeys, false},
        {MouseTrigger::AltMiddle, KeysHeld{true, false, true}, false},
    };
    for (const Case& c : cases) {
        for (bool swallow : {false, true}) {
            // A new trigger for each combination, so that a release remembered from one case
            // cannot colour the next.
            MiddleButtonTrigger t = Made(c.trigger, swallow);
            const TriggerAnswer a = t.Press(kAt, c.keys, false, 1000);
            const std::string what = "trigger " + std::to_string(int(c.trigger)) + " keys " +
                                     std::to_string(c.keys.Ctrl) + std::to_string(c.keys.Shift) +
                                     std::to_string(c.keys.Alt) + " swallow " + std::to_string(swallow);
            const TriggerAnswer expected = c.shows ? TriggerAnswer{TriggerAction::TogglePanel, swallow} : kPass;
            EXPECT_EQ(a, expected) << what;
            // The release of a press that was the panel's is kept back exactly when the press was.
            EXPECT_EQ(t.Release(), (TriggerAnswer{TriggerAction::None, c.shows && swallow})) << what;
            EXPECT_EQ(t.Release(), kPass) << what << ": only one release is the panel's";
        }
    }
}

TEST(MouseTrigger, ExcludedProgramsKeepEveryPress) {
    for (int i = 0; i < kMouseTriggerCount; ++i) {
        MiddleButtonTrigger t = Made(static_cast<MouseTrigger>(i), true);
        // Number 1 gets Ctrl, 2 Shift, 3 Alt and the others no key. This must follow the order of
        // the enumeration: with keys that do not fit, the press would pass for that reason and the
        // exclusion would go untested.
        const KeysHeld keys{i == 1, i == 2, i == 3};
        EXPECT_EQ(t.Press(kAt, keys, true, 1000), kPass) << i;
        EXPECT_FALSE(t.Holding());
        EXPECT_EQ(t.Release(), kPass) << i;
    }
}

TEST(MouseTrigger, ReleasesAreReportedOnlyWhenSomethingMayBeHeldBack) {
    EXPECT_FALSE(Made(MouseTrigger::Middle).ReportsReleases()) << "the default costs nothing on a release";
    EXPECT_FALSE(Made(MouseTrigger::AltMiddle).ReportsReleases());
    EXPECT_TRUE(Made(MouseTrigger::Middle, true).ReportsReleases());
    EXPECT_TRUE(Made(MouseTrigger::CtrlMiddle, true).ReportsReleases());
    EXPECT_TRUE(Made(MouseTrigger::HoldMiddle).ReportsReleases());
}

TEST(MouseTrigger, ShortHoldIsGivenBackAsAWholeClick) {
    MiddleButtonTrigger t = Made(MouseTrigger::HoldMiddle);
    // The swallow option is off here, yet the press is withheld: nobody knows yet whether it will
    // become a click, a drag or the panel.
    EXPECT_EQ(t.Press(kAt, kNoKeys, false, 1000), (TriggerAnswer{TriggerAction::StartHold, true}));
    EXPECT_TRUE(t.Holding());
    EXPECT_EQ(t.Tick(kAt, 1000 + kHoldTimeMs - 1, kDrag, kDrag), TriggerAction::None);
    // The release is withheld too, because the replayed click already holds both the press and the
    // release; letting it through would give the program a second release.
    EXPECT_EQ(t.Release(), (TriggerAnswer{TriggerAction::ReplayClick, true}));
    EXPECT_FALSE(t.Holding());
    // Late ticks of the timer change nothing.
    EXPECT_EQ(t.Tick(kAt, 1000 + 2 * kHoldTimeMs, kDrag, kDrag), TriggerAction::None);
    EXPECT_EQ(t.Release(), kPass);
}

TEST(MouseTrigger, HoldStillShowsThePanelAndKeepsItsRelease) {
    // Within the drag rectangle is still; the modifier keys do not matter.
    for (const Point wobble : {kAt, Point{kAt.X + 2, kAt.Y - 2}, Point{kAt.X - 2, kAt.Y + 2}}) {
        MiddleButtonTrigger t = Made(MouseTrigger::HoldMiddle);
        ASSERT_EQ(t.Press(kAt, kCtrl, false, 1000).Action, TriggerAction::StartHold);
        EXPECT_EQ(t.Tick(wobble, 1100, kDrag, kDrag), TriggerAction::None);
        // The limit is inclusive: one millisecond less still answers None, exactly kHoldTimeMs
        // after the press shows the panel.
        EXPECT_EQ(t.Tick(wobble, 1000 + kHoldTimeMs, kDrag, kDrag), TriggerAction::TogglePanel);
        EXPECT_FALSE(t.Holding());
        EXPECT_EQ(t.Tick(wobble, 1000 + 2 * kHoldTimeMs, kDrag, kDrag), TriggerAction::None) << "shown once";
        EXPECT_EQ(t.Release(), (TriggerAnswer{TriggerAction::None, true})) << "its press never reached the program";
        EXPECT_EQ(t.Release(), kPass);
    }
}

TEST(MouseTrigger, MovingOutOfTheDragRectangleHandsThePressToTheProgram) {
    for (const Point moved : {Point{kAt.X + 3, kAt.Y}, Point{kAt.X, kAt.Y - 3}, Point{kAt.X - 40, kAt.Y + 40}}) {
        MiddleButtonTrigger t = Made(MouseTrigger::HoldMiddle);
        ASSERT_EQ(t.Press(kAt, kNoKeys, false, 1000).Action, TriggerAction::StartHold);
        // Half the rectangle counts on each side of the press: with 4 pixels an offset of 2 is
        // still and 3 is a drag. The press is handed over on the first tick that sees the move,
        // long before the hold time is up.
        EXPECT_EQ(t.Tick(moved, 1050, kDrag, kDrag), TriggerAction::ReplayPress);
        EXPECT_EQ(t.Tick(moved, 1000 + kHoldTimeMs, kDrag, kDrag), TriggerAction::None) << "a drag never shows";
        EXPECT_EQ(t.Release(), kPass) << "the program has the press: its release goes through";
    }
    // A larger system drag rectangle is honoured.
    MiddleButtonTrigger t = Made(MouseTrigger::HoldMiddle);
    t.Press(kAt, kNoKeys, false, 1000);
    // Half of 10 is 5, so an offset of 5 that would be a drag with the default rectangle is still
    // here.
    EXPECT_EQ(t.Tick(Point{kAt.X + 5, kAt.Y}, 1050, 10, 10), TriggerAction::None);
}

TEST(MouseTrigger, HoldTimeIsMeasuredAcrossTheTickCountWrap) {
    MiddleButtonTrigger t = Made(MouseTrigger::HoldMiddle);
    // This lies 256 ms before the 32-bit counter returns to 0. Elapsed time has to be the unsigned
    // difference of the two times; comparing against start plus the hold time can fail near the
    // wrap.
    const std::uint32_t start = 0xFFFFFF00u;
    t.Press(kAt, kNoKeys, false, start);
    EXPECT_EQ(t.Tick(kAt, start + 200, kDrag, kDrag), TriggerAction::None);  // wrapped, 200 ms on
    EXPECT_EQ(t.Tick(kAt, start + kHoldTimeMs, kDrag, kDrag), TriggerAction::TogglePanel);
}

TEST(MouseTrigger, NewOptionsOrANewPressForgetWhatWasUnderWay) {
    MiddleButtonTrigger t = Made(MouseTrigger::HoldMiddle);
    t.Press(kAt, kNoKeys, false, 1000);
    t.SetOptions({MouseTrigger::Middle, false});
    EXPECT_FALSE(t.Holding());
    // With the hold forgotten, this release must not ask for a replayed click.
    EXPECT_EQ(t.Release(), kPass);

    // A press whose release never came (the hook was off meanwhile) is not held against the next.
    t.SetOptions({MouseTrigger::Middle, true});
    EXPECT_EQ(t.Press(kAt, kNoKeys, false, 1000), kToggleSwallowed);
    t.SetOptions({MouseTrigger::CtrlMiddle, true});
    // CtrlMiddle without Ctrl lets the press through, so the swallowed press before it must not
    // cause this release to be kept back.
    EXPECT_EQ(t.Press(kAt, kNoKeys, false, 2000), kPass);
    EXPECT_EQ(t.Release(), kPass) << "the release of a press the program got goes through";

    t.SetOptions({MouseTrigger::Middle, false});
    EXPECT_EQ(t.Press(kAt, kNoKeys, false, 3000), kToggle);
    EXPECT_EQ(t.Release(), kPass);
}

TEST(MouseTrigger, CountsTellsWhetherAPressIsWorthLookingUp) {
    // Counts takes the keys alone, without position, time or the exclusion flag, so it can be
    // asked before the program under the cursor is known.
    EXPECT_TRUE(Made(MouseTrigger::Middle).Counts(kNoKeys));
    EXPECT_TRUE(Made(MouseTrigger::HoldMiddle).Counts(kAlt));
    EXPECT_TRUE(Made(MouseTrigger::ShiftMiddle).Counts(kShift));
    EXPECT_FALSE(Made(MouseTrigger::ShiftMiddle).Counts(kNoKeys));
    EXPECT_FALSE(Made(MouseTrigger::AltMiddle).Counts(kCtrl));
}
