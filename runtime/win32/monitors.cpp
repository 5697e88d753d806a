// SPDX-License-Identifier: MIT
#include "runtime/win32/monitors.h"

namespace kestro::win32 {
namespace {

BOOL CALLBACK add_monitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
    auto& monitors = *reinterpret_cast<std::vector<RECT>*>(data);
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    // A monitor whose information cannot be read is skipped, and returning TRUE keeps the
    // enumeration going.
    if (!GetMonitorInfoW(monitor, &info)) return TRUE;
    // The primary monitor goes to the front, so callers can take front() as the primary one. The
    // others keep the enumeration's order.
    if (info.dwFlags & MONITORINFOF_PRIMARY)
        monitors.insert(monitors.begin(), info.rcMonitor);
    else
        monitors.push_back(info.rcMonitor);
    return TRUE;
}

}  // namespace

std::vector<RECT> display_monitors() {
    std::vector<RECT> monitors;
    EnumDisplayMonitors(nullptr, nullptr, &add_monitor, reinterpret_cast<LPARAM>(&monitors));
    if (monitors.empty()) monitors.push_back({0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)});
    return monitors;
}

}  // namespace kestro::win32
