// SPDX-License-Identifier: MIT
// The scale of a monitor or a window (display_scale.h) from its DPI. The
// program is per-monitor DPI aware (its manifest), so Windows reports each
// monitor's own DPI and never stretches the program's windows itself.
//
// GetDpiForWindow (Windows 10 1607) and GetDpiForMonitor (8.1) are looked up at
// run time, so the program still starts on older Windows; there the system's
// DPI stands for every monitor.
#pragma once

#include <windows.h>

namespace kestro::win32 {

int monitor_scale(HMONITOR monitor);
int window_scale(HWND window);
// The primary monitor's.
int primary_scale();

}  // namespace kestro::win32
