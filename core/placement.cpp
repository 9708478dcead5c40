/*
 * Works out window positions, the monitor for a rectangle, wheel steps and repeated presses from
 * plain numbers, without calling the system. Only PressRepeatFilter keeps state between calls; the
 * other functions depend on their arguments alone.
 */
#include "placement.h"

#include <algorithm>

namespace qb {

Point PlaceAtCursor(Point cursor, int width, int height, const Rect& monitor) {
    // For a width of 200 on a monitor from 0 to 1000, a cursor at 50 gives left 0, at 500 gives
    // 400 and at 950 gives 800.
    const int half = width / 2;
    Point p;
    if (cursor.X < monitor.Left + half)
        p.X = monitor.Left;
    else if (cursor.X > monitor.Right - half)
        p.X = monitor.Right - width;
    else
        p.X = cursor.X - half;
    if (cursor.Y < monitor.Top + 20)
        p.Y = monitor.Top;
    else if (cursor.Y > monitor.Bottom - height + 20)
        p.Y = monitor.Bottom - height;
    else
        p.Y = cursor.Y - 20;
    return p;
}

std::optional<MonitorArea> MonitorOf(const std::vector<MonitorArea>& monitors, const Rect& r) {
    // Right and bottom edges lie outside: a gap of g pixels between the two is g + 1 apart.
    auto overlap = [&r](const Rect& m) {
        const int64_t w = std::min(r.Right, m.Right) - std::max(r.Left, m.Left);
        const int64_t h = std::min(r.Bottom, m.Bottom) - std::max(r.Top, m.Top);
        return w > 0 && h > 0 ? w * h : 0;
    };
    auto distance = [&r](const Rect& m) {
        // At most one of the first two terms is positive: a monitor ending at 100 and a rectangle
        // starting at 105 give 6.
        const int64_t dx = std::max({int64_t{m.Left} - r.Right + 1, int64_t{r.Left} - m.Right + 1, int64_t{0}});
        const int64_t dy = std::max({int64_t{m.Top} - r.Bottom + 1, int64_t{r.Top} - m.Bottom + 1, int64_t{0}});
        return dx * dx + dy * dy;
    };
    std::optional<MonitorArea> best;
    int64_t bestOverlap = 0, bestDistance = 0;
    for (const MonitorArea& m : monitors) {
        const int64_t o = overlap(m.Monitor);
        const int64_t d = o > 0 ? 0 : distance(m.Monitor);
        // Once some monitor overlaps, distance no longer counts. The strict comparisons keep the
        // earlier of two equals.
        if (!best || o > bestOverlap || (bestOverlap == 0 && o == 0 && d < bestDistance)) {
            best = m;
            bestOverlap = o;
            bestDistance = d;
        }
    }
    return best;
}

Point SnapToWorkArea(Point p, int width, int height, const Rect& wa) {
    constexpr int kSnap = 10;
    auto near = [](int a, int b) { return a - b < kSnap && b - a < kSnap; };
    // The right edge goes before the left and the bottom before the top, so the later test sees
    // the moved position and has the last word.
    if (near(p.X + width, wa.Right)) p.X = wa.Right - width;
    if (near(p.X, wa.Left)) p.X = wa.Left;
    if (near(p.Y + height, wa.Bottom)) p.Y = wa.Bottom - height;
    if (near(p.Y, wa.Top)) p.Y = wa.Top;
    return p;
}

Point KeepInside(const Rect& window, const Rect& area) {
    auto clamp = [](int start, int size, int low, int high) {
        // The low edge is tested last so that it wins for an oversized window: size 120 in an area
        // from 0 to 100 gives -20, then 0.
        if (start + size > high) start = high - size;
        if (start < low) start = low;
        return start;
    };
    return Point{clamp(window.Left, window.Width(), area.Left, area.Right),
                 clamp(window.Top, window.Height(), area.Top, area.Bottom)};
}

int WheelTab(int delta, int activeTab, int tabCount) {
    if (tabCount < 2) return activeTab;
    // With 3 tabs, a delta of -120 on tab 0 gives -1, which becomes 2 below. A delta short of 120
    // moves nothing and is not carried over.
    int t = (delta / 120 + activeTab) % tabCount;  // both truncate towards zero
    if (t < 0) t += tabCount;
    return t;
}

bool PressRepeatFilter::IsRepeat(Point at, uint32_t timeMs, bool peeked) {
    // Unsigned subtraction keeps the interval right when the millisecond count wraps around.
    const uint32_t since = timeMs - lastTime_;
    const bool samePoint = any_ && at == last_;
    // A press peeked at 0 and removed at 400 is one press; another report at 500 is new, because
    // the long window closed with the removal.
    const bool repeat =
        samePoint && (since < kRepeatWindowMs || (awaitingRemoval_ && since < kPeekedWindowMs));
    if (repeat) {
        // Removed at last: a later press here is a new one. Only a new press moves the
        // time on, so three reports of one press are measured from the first.
        if (!peeked) awaitingRemoval_ = false;
        return true;
    }
    any_ = true;
    awaitingRemoval_ = peeked;
    last_ = at;
    lastTime_ = timeMs;
    return false;
}

}  // namespace qb
