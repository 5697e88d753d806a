// SPDX-License-Identifier: MIT
// The scale of a monitor (display_scale.h) from its DPI and size. The
// program is per-monitor DPI aware (its manifest), so Windows reports each
// monitor's own DPI and never stretches the program's windows itself.
//
// GetDpiForMonitor (Windows 8.1) is looked up at run time, so the program
// still starts on older Windows; there the system's DPI stands for every
// monitor. A window's scale after that is what WM_DPICHANGED says.
#pragma once

#include <windows.h>

namespace kestro::win32 {

int monitor_scale(HMONITOR monitor);
// The primary monitor's.
int primary_scale();
// At `dpi` on the monitor nearest to `window` (WM_DPICHANGED's new DPI and place).
int scale_at(UINT dpi, const RECT& window);

}  // namespace kestro::win32
