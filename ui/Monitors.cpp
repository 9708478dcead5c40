/*
 * Turns system monitor handles into pairs of full and work rectangles. ReadMonitors collects them
 * through the AddMonitor callback, and MonitorOf searches such a list, asking the system only when
 * the list is empty.
 */
#include "Monitors.h"

namespace qb::ui {

namespace {

std::optional<MonitorArea> AreaOf(HMONITOR monitor) {
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    if (!::GetMonitorInfoW(monitor, &mi)) return std::nullopt;
    return MonitorArea{ToRect(mi.rcMonitor), ToRect(mi.rcWork)};
}

BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM list) {
    // A monitor whose data cannot be read is skipped; TRUE keeps the enumeration going.
    if (const auto area = AreaOf(monitor)) reinterpret_cast<std::vector<MonitorArea>*>(list)->push_back(*area);
    return TRUE;
}

}  // namespace

std::vector<MonitorArea> ReadMonitors() {
    std::vector<MonitorArea> list;
    ::EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&list));
    return list;
}

std::optional<MonitorArea> MonitorOf(const std::vector<MonitorArea>& known, const RECT& r) {
    if (!known.empty()) return qb::MonitorOf(known, ToRect(r));
    return AreaOf(::MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST));
}

}  // namespace qb::ui
