// SPDX-License-Identifier: MIT
// The monitors of an X screen, as rectangles of the root window, the primary
// one first: RandR's monitors (its primary, else the first it lists), or
// Xinerama's heads, or else the whole screen as one monitor.
//
// A server that joins several X screens into one with Xinerama (Xephyr and
// Xorg set up with one screen per monitor) leaves RandR describing the first
// of them only; where Xinerama reports more heads than RandR has monitors,
// Xinerama's heads are taken.
//
// Limits: monitors that overlap (mirrored outputs) are reported as RandR or
// Xinerama lists them, each one once.
#pragma once

#include <X11/Xlib.h>

#include <vector>

#include "runtime/common/pixels.h"

namespace kestro::fltk {

// Never empty.
std::vector<rt::PixelRect> x_monitors(Display* display, int screen);

// Asks the server to tell `root` when its size or monitors change; the events
// come as RandR screen-change notifications. False when the server has no RandR.
bool watch_monitor_changes(Display* display, Window root);
// Whether `event` is such a notification; if so, Xlib's idea of the screen is
// brought up to date with it.
bool is_monitor_change(Display* display, XEvent& event);

}  // namespace kestro::fltk
