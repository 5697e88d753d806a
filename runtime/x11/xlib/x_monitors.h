// SPDX-License-Identifier: MIT
// The monitors of an X screen, as rectangles of the root window, the primary
// one first: RandR's monitors (its primary, else the first it lists), or
// Xinerama's heads, or else the whole screen as one monitor; and the server's
// word that they changed.
//
// A server that joins several X screens into one with Xinerama (Xephyr and
// Xorg set up with one screen per monitor) leaves RandR describing the first
// of them only; where Xinerama reports more heads than RandR has monitors,
// Xinerama's heads are taken.
//
// Both extensions are spoken through libxcb's own libraries on Xlib's
// connection (Xlib hands xcb its queued requests first, so the order of
// requests holds). Xlib's RandR and Xinerama libraries would bring libXext and
// libXrender along: four more libraries for the loader to find and relocate
// before the saver starts, and their private pages. Each reading sends all its
// questions before it waits for an answer: one round trip, and one more the
// first time on a connection, to learn which extensions the server has.
//
// Limits: monitors that overlap (mirrored outputs) are reported as RandR or
// Xinerama lists them, each one once. Only RandR tells of changes; a server
// with Xinerama alone is read once.
#pragma once

#include <X11/Xlib.h>

#include <vector>

#include "runtime/common/pixels.h"

namespace kestro::x11 {

// Never empty.
std::vector<rt::PixelRect> x_monitors(Display* display, int screen);

// Asks the server to tell `screen`'s root window when its size or monitors
// change, as RandR screen-change notifications, and Xlib to keep those in its
// queue (it drops an extension's events that nothing converts). Asked before
// the first reading, a change after that reading is never missed. False when
// the server has no RandR. Its round trip is the one the first reading would
// make to learn the server's extensions.
bool watch_monitor_changes(Display* display, int screen);

// Whether `event` is such a notification. By the time Xlib queues one, the
// screen's size in Xlib's Screen (DisplayWidth, DisplayHeight) is the new one.
bool is_monitor_change(Display* display, const XEvent& event);

}  // namespace kestro::x11
