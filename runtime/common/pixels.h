// SPDX-License-Identifier: MIT
// Twips to whole pixels: the one rule every binding and the preview use.
#pragma once

#include <cmath>

#include "runtime/runtime.h"

namespace kestro::rt {

// A half pixel rounds upwards, for every position and sign. Rounding half away
// from zero instead would put -7.5 and 7.5 twips two pixels apart though they are
// one pixel's width apart, so a sprite would jump a pixel as it crosses the edge.
inline int to_pixels(Twips twips) { return int(std::floor(double(twips) / kTwipsPerPixel + 0.5)); }

inline Twips to_twips(int pixels) { return Twips(pixels * kTwipsPerPixel); }

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

}  // namespace kestro::rt
