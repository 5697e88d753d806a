// SPDX-License-Identifier: MIT
// The density desktops set for high-DPI screens: the Xft.dpi resource of the
// server's resource database (the RESOURCE_MANAGER property that xrdb loads),
// which toolkits read to size their text. X's own idea of the screen's
// millimetres is left alone: servers commonly report 96 DPI whatever the screen.
//
// Limits: read once, when asked; a later xrdb does not reach a running program.
#pragma once

#include <X11/Xlib.h>

namespace kestro::fltk {

// Xft.dpi as a number; 0 when the database has none, or none that reads as a number.
double xft_dpi(Display* display);

}  // namespace kestro::fltk
