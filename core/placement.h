// Where the panel pops up, how it snaps to the work area, which tab the wheel shows,
// and telling the repeat of one middle press from a new click.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

namespace qb {

struct Rect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool operator==(const Rect&) const = default;
};

struct Point {
    int X = 0, Y = 0;
    bool operator==(const Point&) const = default;
};

// Centred on the cursor horizontally, its top 20 pixels above it, kept on the monitor
// under the cursor (on one monitor at 0,0 this is the primary screen).
Point PlaceAtCursor(Point cursor, int width, int height, const Rect& monitor);

// A monitor's whole rectangle and its work area (the part the taskbar leaves).
struct MonitorArea {
    Rect Monitor, Work;
    bool operator==(const MonitorArea&) const = default;
};

// The monitor a rectangle lies on, as the system picks it: the one it overlaps most,
// else the nearest (the first of equals); none from an empty list. A point is the
// rectangle of its one pixel.
std::optional<MonitorArea> MonitorOf(const std::vector<MonitorArea>& monitors, const Rect& r);

// Each edge that comes to lie less than 10 pixels from the same edge of the work area
// moves onto it (left and top win when both would).
Point SnapToWorkArea(Point topLeft, int width, int height, const Rect& workArea);

// Where a window stands once it is wholly inside the area, moved by the least distance
// (clamped as the placement at the cursor is); a window larger than the area keeps its
// left or top edge on the area's.
Point KeepInside(const Rect& window, const Rect& area);

// The tab the wheel shows: one notch (120) per tab, wrapping at both ends.
int WheelTab(int delta, int activeTab, int tabCount);

// One physical middle press may reach the hook several times (peeked, then removed;
// or once per installed copy of the hook under some systems): the same point within a
// few tens of milliseconds is the same press. A press reported while an application
// only peeked at it (hook code HC_NOREMOVE) is reported again when it is removed, and on
// a busy system that may come much later: that removal is the same press, if it
// comes within a second.
class PressRepeatFilter {
public:
    static constexpr uint32_t kRepeatWindowMs = 60;
    static constexpr uint32_t kPeekedWindowMs = 1000;
    // True when this report repeats the previous one and must be ignored. `peeked`: the
    // report came while the press was only peeked at.
    bool IsRepeat(Point at, uint32_t timeMs, bool peeked = false);

private:
    bool any_ = false;
    bool awaitingRemoval_ = false;  // the last press was peeked and not yet removed
    Point last_{};
    uint32_t lastTime_ = 0;
};

}  // namespace qb
