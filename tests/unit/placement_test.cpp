#include "placement.h"

#include <gtest/gtest.h>

#include <vector>

using namespace qb;

TEST(Placement, CentredOnTheCursorAndKeptOnTheScreen) {
    const Rect screen{0, 0, 1024, 768};
    struct Case {
        Point cursor, expected;
    };
    const Case cases[] = {
        {{5, 500}, {0, 480}},      // left edge
        {{1020, 760}, {764, 610}},  // bottom right corner
        {{500, 10}, {370, 0}},     // top edge
        {{500, 300}, {370, 280}},  // free
        {{130, 20}, {0, 0}},       // exactly half: P.x < half is false, left = 0 all the same
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlaceAtCursor(c.cursor, 260, 158, screen), c.expected) << c.cursor.X << "," << c.cursor.Y;
}

TEST(Placement, OnTheMonitorUnderTheCursor) {
    const Rect second{1024, 0, 2304, 1024};  // right of a 1024-wide primary
    EXPECT_EQ(PlaceAtCursor({1030, 500}, 260, 158, second), (Point{1024, 480}));
    EXPECT_EQ(PlaceAtCursor({2300, 1020}, 260, 158, second), (Point{2044, 866}));
    EXPECT_EQ(PlaceAtCursor({1700, 300}, 260, 158, second), (Point{1570, 280}));
    const Rect left{-1280, 0, 0, 1024};
    EXPECT_EQ(PlaceAtCursor({-5, 500}, 260, 158, left), (Point{-260, 480}));
}

TEST(Placement, MonitorOfAPointOrRectangleAsTheSystemPicksIt) {
    // A primary with a taskbar below, a taller one right of it, one left and higher.
    const MonitorArea primary{{0, 0, 1024, 768}, {0, 0, 1024, 738}}, right{{1024, 0, 2304, 1024}, {1024, 0, 2304, 1024}},
        left{{-1280, -200, 0, 824}, {-1280, -200, 0, 824}};
    const std::vector<MonitorArea> monitors{primary, right, left};
    auto at = [](int x, int y) { return Rect{x, y, x + 1, y + 1}; };
    struct Case {
        Rect r;
        MonitorArea expected;
    };
    const Case cases[] = {
        {at(500, 300), primary},  {at(0, 0), primary},      {at(1023, 767), primary}, {at(1024, 0), right},
        {at(-1, 0), left},        {at(1500, 900), right},   // below the primary, beside the taller right one
        {at(500, 900), primary},  {at(-2000, 300), left},   {at(5000, 5000), right},  {at(500, -150), primary},
        {at(-5, -250), left},     // above both corners: the left one is 50 away, the primary 250
        {{850, 100, 1110, 258}, primary},   // across an edge: more of it on the primary
        {{1000, 100, 1260, 258}, right},    // more of it on the right one
        {{-100, 700, 160, 858}, left},      // across the primary's lower left corner: more of it on the left one
        {{300, 800, 560, 958}, primary},    // wholly below the primary: the nearest
    };
    for (const auto& c : cases)
        EXPECT_EQ(MonitorOf(monitors, c.r), c.expected) << c.r.Left << "," << c.r.Top << " " << c.r.Right << "," << c.r.Bottom;
    EXPECT_FALSE(MonitorOf({}, at(0, 0)).has_value());
}

TEST(Placement, EdgesWithinNinePixelsSnapOntoTheWorkArea) {
    const Rect wa{0, 0, 1024, 738};  // a taskbar below
    struct Case {
        Point in, out;
    };
    const Case cases[] = {
        {{1, 300}, {0, 300}},    {{9, 300}, {0, 300}},     {{10, 300}, {10, 300}}, {{-9, 300}, {0, 300}},
        {{-10, 300}, {-10, 300}}, {{760, 300}, {764, 300}}, {{300, 575}, {300, 580}}, {{300, 5}, {300, 0}},
        {{300, 589}, {300, 580}}, {{300, 590}, {300, 590}}, {{300, 300}, {300, 300}},
    };
    for (const auto& c : cases) EXPECT_EQ(SnapToWorkArea(c.in, 260, 158, wa), c.out) << c.in.X << "," << c.in.Y;
}

TEST(Placement, KeptInsideTheWorkAreaByTheLeastMove) {
    const Rect wa{0, 0, 1024, 738};  // a taskbar below
    struct Case {
        Rect window;
        Point expected;
    };
    const Case cases[] = {
        {{100, 100, 360, 313}, {100, 100}},      // inside: stays
        {{0, 0, 260, 213}, {0, 0}},              // on the edges: stays
        {{-20, 100, 240, 313}, {0, 100}},        // across the left edge
        {{900, 100, 1160, 313}, {764, 100}},     // across the right edge: a wider panel after a restart
        {{300, -50, 560, 163}, {300, 0}},        // above the top
        {{300, 600, 560, 813}, {300, 525}},      // into the taskbar
        {{-300, -300, -40, -87}, {0, 0}},        // wholly outside, above and left
        {{5000, 3000, 5260, 3213}, {764, 525}},  // on a monitor that is gone
        {{800, 700, 1376, 913}, {448, 525}},     // 16 icons per row in the corner
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeepInside(c.window, wa), c.expected) << c.window.Left << "," << c.window.Top;
    // Larger than the area: its left and top edges lie on the area's.
    EXPECT_EQ(KeepInside({-50, -50, 1150, 850}, wa), (Point{0, 0}));
    EXPECT_EQ(KeepInside({500, 400, 1700, 1200}, wa), (Point{0, 0}));
    // A work area that does not start at 0 (a monitor left of the primary, a taskbar on top).
    const Rect left{-1280, 30, 0, 1024};
    EXPECT_EQ(KeepInside({-100, 10, 160, 223}, left), (Point{-260, 30}));
    EXPECT_EQ(KeepInside({-1300, 900, -1040, 1113}, left), (Point{-1280, 811}));
}

TEST(Placement, WheelMovesOneTabPerNotchAndWraps) {
    struct Case {
        int delta, active, count, expected;
    };
    const Case cases[] = {
        {120, 2, 3, 0},  {-120, 2, 3, 1}, {-120, 0, 3, 2}, {240, 0, 3, 2}, {360, 1, 3, 1},
        {60, 1, 3, 1},   {-119, 1, 3, 1}, {120, 0, 1, 0},  {-240, 0, 3, 1}, {120, 0, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WheelTab(c.delta, c.active, c.count), c.expected) << c.delta << " " << c.active << "/" << c.count;
}

TEST(Placement, RepeatsOfOnePressAreNotNewClicks) {
    PressRepeatFilter f;
    EXPECT_FALSE(f.IsRepeat({100, 100}, 1000));
    EXPECT_TRUE(f.IsRepeat({100, 100}, 1000));   // peeked, then removed
    EXPECT_TRUE(f.IsRepeat({100, 100}, 1030));   // a third report of the same press
    EXPECT_FALSE(f.IsRepeat({100, 100}, 1400));  // a genuine second click at the same place
    EXPECT_FALSE(f.IsRepeat({101, 100}, 1401));  // elsewhere at once: a new press
    EXPECT_FALSE(f.IsRepeat({101, 100}, 1401 + PressRepeatFilter::kRepeatWindowMs));
    // The tick counter wraps around after 49 days.
    PressRepeatFilter w;
    EXPECT_FALSE(w.IsRepeat({5, 5}, 0xFFFFFFF0u));
    EXPECT_TRUE(w.IsRepeat({5, 5}, 0x00000010u));
}

// A peeked press is reported again when removed, on a busy system long after.
TEST(Placement, ARemovalOfAPeekedPressIsThatPressHoweverLate) {
    struct Report {
        Point at;
        uint32_t ms;
        bool peeked;
        bool repeat;
    };
    const struct {
        const char* what;
        std::vector<Report> reports;
    } cases[] = {
        {"removed 500 ms after the peek", {{{9, 9}, 1000, true, false}, {{9, 9}, 1500, false, true}}},
        {"peeked twice, then removed",
         {{{9, 9}, 1000, true, false}, {{9, 9}, 1300, true, true}, {{9, 9}, 1700, false, true}}},
        {"once removed, the next press here is new",
         {{{9, 9}, 1000, true, false}, {{9, 9}, 1200, false, true}, {{9, 9}, 1400, false, false}}},
        {"a removal elsewhere is another press", {{{9, 9}, 1000, true, false}, {{9, 8}, 1200, false, false}}},
        {"a press never removed holds no longer than a second",
         {{{9, 9}, 1000, true, false}, {{9, 9}, 1000 + PressRepeatFilter::kPeekedWindowMs, false, false}}},
        {"without a peek, a press 100 ms later is new", {{{9, 9}, 1000, false, false}, {{9, 9}, 1100, false, false}}},
    };
    for (const auto& c : cases) {
        PressRepeatFilter f;
        for (size_t i = 0; i < c.reports.size(); ++i) {
            const Report& r = c.reports[i];
            EXPECT_EQ(f.IsRepeat(r.at, r.ms, r.peeked), r.repeat) << c.what << ", report " << i;
        }
    }
}
