// SPDX-License-Identifier: MIT
// A window's icon and pointer from a decoded picture, with core Xlib requests:
// the icon as the _NET_WM_ICON property that window managers and panels read,
// the pointer as a two-colour cursor.
//
// Limits: the pointer has two colours, black and white, each pixel the one
// nearer its brightness; a pixel shows when its alpha is at least one half.
// Fully clear pictures (the saver's blank pointer) are exact.
#pragma once

#include <X11/Xlib.h>

#include "runtime/common/assets.h"

namespace kestro::x11 {

void set_icon(Display* display, Window window, const rt::Pixels& picture);
// Hot spot at the top left corner. The caller frees it (XFreeCursor).
Cursor make_cursor(Display* display, Window window, const rt::Pixels& picture);

}  // namespace kestro::x11
