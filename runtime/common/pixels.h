// SPDX-License-Identifier: MIT
// Twips, points and whole pixels, and the rectangles every binding and the
// preview draw with: one rounding rule for all of them.
#pragma once

#include <algorithm>
#include <cmath>

#include "runtime/runtime.h"

namespace kestro::rt {

// A half pixel rounds upwards, for every position and sign. Rounding half away
// from zero instead would put -7.5 and 7.5 twips two pixels apart though they are
// one pixel's width apart, so a sprite would jump a pixel as it crosses the edge.
inline int to_pixels(Twips twips) { return int(std::floor(double(twips) / kTwipsPerPixel + 0.5)); }

inline Twips to_twips(int pixels) { return Twips(pixels * kTwipsPerPixel); }

// A font's size in pixels, at the layout's 96 pixels an inch: 13.5 points are 18 pixels.
inline int points_to_pixels(float points) { return int(std::lround(double(points) * 96.0 / 72.0)); }

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
    int right() const { return x + w; }
    int bottom() const { return y + h; }
    long long area() const { return empty() ? 0 : (long long)w * h; }
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// Whether the two share a pixel (touching edges share none).
inline bool meet(const PixelRect& a, const PixelRect& b) {
    return !a.empty() && !b.empty() && a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom();
}

// The pixels of `a` that are also in `b`; empty when they do not meet.
inline PixelRect intersection(const PixelRect& a, const PixelRect& b) {
    const int x = std::max(a.x, b.x), y = std::max(a.y, b.y);
    const PixelRect r{x, y, std::min(a.right(), b.right()) - x, std::min(a.bottom(), b.bottom()) - y};
    return r.empty() ? PixelRect{} : r;
}

// The smallest rectangle holding both; an empty one adds nothing.
inline PixelRect bounds(const PixelRect& a, const PixelRect& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    const int x = std::min(a.x, b.x), y = std::min(a.y, b.y);
    return {x, y, std::max(a.right(), b.right()) - x, std::max(a.bottom(), b.bottom()) - y};
}

// Logical pixels to device pixels, each one a scale x scale block.
inline PixelRect scaled(const PixelRect& r, int scale) { return {r.x * scale, r.y * scale, r.w * scale, r.h * scale}; }

// The logical pixels that cover a rectangle of device pixels.
inline PixelRect covering(const PixelRect& device, int scale) {
    const auto down = [scale](int v) { return v >= 0 ? v / scale : -((-v + scale - 1) / scale); };
    const int x = down(device.x), y = down(device.y);
    return {x, y, down(device.right() + scale - 1) - x, down(device.bottom() + scale - 1) - y};
}

inline PixelRect to_pixels(const Geometry& g) {
    return {to_pixels(g.left), to_pixels(g.top), to_pixels(g.width), to_pixels(g.height)};
}

inline PixelRect element_rect(const ElementLayout& e) {
    return {to_pixels(e.left), to_pixels(e.top), to_pixels(e.width), to_pixels(e.height)};
}

inline Geometry to_twips(const PixelRect& r) { return {to_twips(r.x), to_twips(r.y), to_twips(r.w), to_twips(r.h)}; }

}  // namespace kestro::rt
