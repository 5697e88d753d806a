// SPDX-License-Identifier: MIT
// The surface a window's sprites are drawn on, as each binding gives it: two
// operations in logical pixels, the only drawing a SpriteScene asks for.
//
// A binding draws each logical pixel as a scale x scale block of device
// pixels, pictures enlarged nearest-neighbour so pixel art stays crisp. The
// scale is 1 until the binding sets it from the display's density; after a
// change it repaints the whole window (SpriteScene::damage).
#pragma once

#include <span>

#include "runtime/common/pixels.h"
#include "runtime/runtime.h"

namespace kestro::rt {

class Blitter {
public:
    virtual ~Blitter() = default;

    int scale() const { return scale_; }
    void set_scale(int scale) {
        scale = std::max(scale, 1);
        if (scale == scale_) return;
        scale_ = scale;
        rescaled();
    }

    // Fills each rectangle with one colour.
    virtual void fill(std::span<const PixelRect> rects, Color colour) = 0;
    // Draws the part `part` of the picture whose whole lies at `at` (both in
    // window pixels, `part` inside `at`): copied where the picture is opaque,
    // over what is there where it is not. Never called for a blank picture.
    virtual void blit(const Picture& picture, const PixelRect& at, const PixelRect& part) = 0;
    // Around each area a scene draws: a binding that puts the area together
    // off screen shows it at `end`.
    virtual void begin(const PixelRect& /*area*/) {}
    virtual void end(const PixelRect& /*area*/) {}

protected:
    // The scale changed: what was made for the old one (enlarged pictures) goes.
    virtual void rescaled() {}

private:
    int scale_ = 1;
};

}  // namespace kestro::rt
