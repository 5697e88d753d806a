// SPDX-License-Identifier: MIT
#include "runtime/x11/xlib/x_pictures.h"

#include "runtime/x11/xlib/x_bitmap.h"

#include <X11/Xatom.h>

#include <cstdint>
#include <vector>

namespace kestro::x11 {

// Width, height, then each pixel as 0xAARRGGBB; a property of format 32 is
// passed to Xlib as longs, whatever their width.
void set_icon(Display* display, Window window, const rt::Pixels& picture) {
    // The two leading longs are the width and height; the reserve makes room for one long per
    // pixel, so the loop does not reallocate.
    std::vector<long> data{picture.width, picture.height};
    data.reserve(2 + std::size_t(picture.width) * std::size_t(picture.height));
    for (std::size_t i = 0; i + 3 < picture.rgba.size(); i += 4) {
        const std::uint8_t* p = &picture.rgba[i];
        // The RGBA bytes are reordered: R 0x10, G 0x20, B 0x30 and A 0xFF become 0xFF102030, built
        // as 32 bits before the widening to long.
        data.push_back(long(std::uint32_t(p[3]) << 24 | std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2]));
    }
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(data.data()), int(data.size()));
}

Cursor make_cursor(Display* display, Window window, const rt::Pixels& picture) {
    // Each bitmap row is padded to whole bytes, so a picture 10 pixels wide takes line = 2 bytes
    // per row.
    const int w = picture.width, h = picture.height, line = (w + 7) / 8;
    std::vector<char> shape(std::size_t(line * h)), mask(std::size_t(line * h));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::uint8_t* p = &picture.rgba[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4];
            const auto bit = char(1 << (x % 8));   // bitmaps' lowest bit is leftmost
            if (p[3] >= 128) mask[std::size_t(y * line + x / 8)] |= bit;
            // The sum is below 384 exactly when the average of the three channels is below 128.
            if (p[0] + p[1] + p[2] < 3 * 128) shape[std::size_t(y * line + x / 8)] |= bit;   // dark: foreground
        }
    }
    const Pixmap source = bitmap_from_bits(display, window, shape.data(), w, h);
    const Pixmap clip = bitmap_from_bits(display, window, mask.data(), w, h);
    const Cursor cursor = pointer_from_bitmaps(display, source, clip);
    // Both bitmaps are freed here, after the cursor has been made from them.
    XFreePixmap(display, source);
    XFreePixmap(display, clip);
    return cursor;
}

}  // namespace kestro::x11
