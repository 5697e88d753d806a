// SPDX-License-Identifier: MIT
// The display monitors, as rectangles of the virtual screen, the primary one
// first (EnumDisplayMonitors). Never empty: without an answer, the primary
// screen's metrics stand for it.
#pragma once

#include <windows.h>

#include <vector>

namespace kestro::win32 {

std::vector<RECT> display_monitors();

}  // namespace kestro::win32
