// The monitors' rectangles and work areas, read once and kept: under Wine every
// monitor query goes to the server several times, and the panel asks at each show.
#pragma once
#include <vector>

#include <windows.h>

#include "placement.h"

namespace qb::ui {

inline Rect ToRect(const RECT& r) { return Rect{r.left, r.top, r.right, r.bottom}; }

std::vector<MonitorArea> ReadMonitors();

// The monitor of a rectangle from the list, or from the system when the list is empty.
std::optional<MonitorArea> MonitorOf(const std::vector<MonitorArea>& known, const RECT& r);

}  // namespace qb::ui
