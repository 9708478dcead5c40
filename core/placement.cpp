#include "placement.h"

namespace qb {

Point PlaceAtCursor(Point cursor, int width, int height, const Rect& monitor) {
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

std::optional<Rect> NearestMonitor(const std::vector<Rect>& monitors, Point p) {
    // Squared distance from the point to the rectangle; edges right and bottom lie outside.
    auto distance = [p](const Rect& m) {
        const int64_t dx = p.X < m.Left ? m.Left - p.X : p.X >= m.Right ? p.X - m.Right + 1 : 0;
        const int64_t dy = p.Y < m.Top ? m.Top - p.Y : p.Y >= m.Bottom ? p.Y - m.Bottom + 1 : 0;
        return dx * dx + dy * dy;
    };
    std::optional<Rect> best;
    int64_t bestDistance = 0;
    for (const Rect& m : monitors) {
        const int64_t d = distance(m);
        if (!best || d < bestDistance) {
            best = m;
            bestDistance = d;
        }
    }
    return best;
}

Point SnapToWorkArea(Point p, int width, int height, const Rect& wa) {
    constexpr int kSnap = 10;
    auto near = [](int a, int b) { return a - b < kSnap && b - a < kSnap; };
    if (near(p.X + width, wa.Right)) p.X = wa.Right - width;
    if (near(p.X, wa.Left)) p.X = wa.Left;
    if (near(p.Y + height, wa.Bottom)) p.Y = wa.Bottom - height;
    if (near(p.Y, wa.Top)) p.Y = wa.Top;
    return p;
}

Point KeepInside(const Rect& window, const Rect& area) {
    auto clamp = [](int start, int size, int low, int high) {
        if (start + size > high) start = high - size;
        if (start < low) start = low;
        return start;
    };
    return Point{clamp(window.Left, window.Width(), area.Left, area.Right),
                 clamp(window.Top, window.Height(), area.Top, area.Bottom)};
}

int WheelTab(int delta, int activeTab, int tabCount) {
    if (tabCount < 2) return activeTab;
    int t = (delta / 120 + activeTab) % tabCount;  // both truncate towards zero
    if (t < 0) t += tabCount;
    return t;
}

bool PressRepeatFilter::IsRepeat(Point at, uint32_t timeMs, bool peeked) {
    const uint32_t since = timeMs - lastTime_;
    const bool samePoint = any_ && at == last_;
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
