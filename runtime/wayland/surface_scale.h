// SPDX-License-Identifier: MIT
// How a full-screen surface is drawn crisp on its output: the buffer's size
// in the output's device pixels, how the compositor is told to show it, and
// the program's scale there.
//
// The compositor gives the surface its size in its own (logical) units; the
// output's current mode is its size in device pixels. Where the one is a
// whole multiple of the other, the buffer is the device size with that
// buffer scale. Where it is not (a fractional output scale such as 1.5), the
// buffer is still the device size and a viewport shows it at the logical size,
// so the compositor copies it pixel for pixel instead of stretching a buffer
// made at the next whole scale. The program's scale then follows the one
// rule of every binding (display_scale.h) with DPI = 96 x device / logical:
// a fractional scale rounds down, and every picture pixel is a whole block of
// device pixels either way.
#pragma once

#include "runtime/common/display_scale.h"

namespace kestro::wl {

struct Size {
    int w = 0, h = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct SurfaceScale {
    Size buffer;            // device pixels
    int buffer_scale = 1;   // wl_surface.set_buffer_scale
    bool viewport = false;  // shown at the logical size through wp_viewporter
    int program_scale = 1;  // device pixels per program pixel
    friend bool operator==(const SurfaceScale&, const SurfaceScale&) = default;
};

// `logical`: the size the compositor configured (both sides above 0);
// `device`: the output's mode as the surface sees it (rotated where the output
// is), 0 when unknown; `output_scale`: wl_output.scale; `viewporter`: whether
// the compositor offers wp_viewporter.
inline SurfaceScale surface_scale(Size logical, Size device, int output_scale, bool viewporter) {
    SurfaceScale s;
    const int whole = output_scale < 1 ? 1 : output_scale;
    // The surface covers the output, so the two sizes have one aspect; a mode
    // that does not fit (unknown, or a surface given less than its output)
    // falls back to the output's whole scale.
    const bool fits = device.w >= logical.w && device.h >= logical.h &&
                      static_cast<long long>(device.w) * logical.h == static_cast<long long>(device.h) * logical.w;
    if (fits && device.w % logical.w == 0 && device.h % logical.h == 0) {
        s.buffer = device;
        s.buffer_scale = device.w / logical.w;
    } else if (fits && viewporter) {
        s.buffer = device;
        s.viewport = true;
    } else {
        s.buffer = {logical.w * whole, logical.h * whole};
        s.buffer_scale = whole;
    }
    const double dpi = rt::kBaseDpi * double(s.buffer.w) / double(logical.w);
    s.program_scale = rt::display_scale(dpi, s.buffer.w, s.buffer.h);
    return s;
}

}  // namespace kestro::wl
