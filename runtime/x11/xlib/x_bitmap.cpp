// SPDX-License-Identifier: MIT
#include "runtime/x11/xlib/x_bitmap.h"

#include <X11/Xlib-xcb.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace kestro::x11 {
namespace {

bool bit_set(const char* row, int x) { return (row[x / 8] >> (x % 8)) & 1; }

// The set bits as rectangles: a run of set bits in a row is one, and a row
// equal to the one above makes the rectangles above it taller.
std::vector<XRectangle> runs_of(const char* bits, int width, int height) {
    const std::size_t line = std::size_t(width + 7) / 8;
    std::vector<XRectangle> runs;
    std::size_t row_start = 0;   // the first run of the row above
    for (int y = 0; y < height; ++y) {
        const char* row = bits + std::size_t(y) * line;
        if (y > 0 && std::memcmp(row, row - line, line) == 0) {
            for (std::size_t i = row_start; i < runs.size(); ++i) ++runs[i].height;
            continue;
        }
        row_start = runs.size();
        for (int x = 0; x < width;) {
            if (!bit_set(row, x)) {
                ++x;
                continue;
            }
            const int from = x;
            while (x < width && bit_set(row, x)) ++x;
            runs.push_back(XRectangle{short(from), short(y), static_cast<unsigned short>(x - from), 1});
        }
    }
    return runs;
}

}  // namespace

Pixmap bitmap_from_bits(Display* display, Drawable drawable, const char* bits, int width, int height) {
    const Pixmap pixmap = XAllocID(display);
    xcb_create_pixmap(XGetXCBConnection(display), 1, xcb_pixmap_t(pixmap), xcb_drawable_t(drawable),
                      std::uint16_t(width), std::uint16_t(height));
    // Filled rather than put: XPutImage of a one-bit image would wake the
    // same hook. A mask or pointer is a few runs a row.
    XGCValues values{};
    values.foreground = 0;
    values.graphics_exposures = False;
    GC gc = XCreateGC(display, pixmap, GCForeground | GCGraphicsExposures, &values);
    XFillRectangle(display, pixmap, gc, 0, 0, unsigned(width), unsigned(height));
    std::vector<XRectangle> runs = runs_of(bits, width, height);
    XSetForeground(display, gc, 1);
    if (!runs.empty()) XFillRectangles(display, pixmap, gc, runs.data(), int(runs.size()));
    XFreeGC(display, gc);
    return pixmap;
}

Cursor pointer_from_bitmaps(Display* display, Pixmap shape, Pixmap mask) {
    const Cursor cursor = XAllocID(display);
    xcb_create_cursor(XGetXCBConnection(display), xcb_cursor_t(cursor), xcb_pixmap_t(shape), xcb_pixmap_t(mask),
                      0, 0, 0, 0xffff, 0xffff, 0xffff, 0, 0);
    return cursor;
}

}  // namespace kestro::x11
