// SPDX-License-Identifier: MIT
// One-bit pixmaps (clip masks, a pointer's shape) made without Xlib's
// pointer-theme hook: whenever Xlib makes a pixmap of depth 1 it first loads
// libXcursor, with libXfixes and libXrender, to match the bitmap against a
// themed pointer later. These are made through xcb on Xlib's connection, so
// none of those libraries is loaded (about 0.1 MiB of private memory and
// their loading at start-up). Xlib hands xcb its queued requests before xcb
// writes, so requests keep their order across the two.
#pragma once

#include <X11/Xlib.h>

namespace kestro::x11 {

// A `width` × `height` pixmap of depth 1 on `drawable`'s screen holding
// `bits`: rows of (width + 7) / 8 bytes, the lowest bit of each byte leftmost.
// The caller frees it (XFreePixmap).
Pixmap bitmap_from_bits(Display* display, Drawable drawable, const char* bits, int width, int height);

// A two-colour pointer, black where `shape` is set and white elsewhere,
// shown where `mask` is set; hot spot at the top left. The caller frees it (XFreeCursor).
Cursor pointer_from_bitmaps(Display* display, Pixmap shape, Pixmap mask);

}  // namespace kestro::x11
