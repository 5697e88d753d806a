// SPDX-License-Identifier: MIT
// The sprites of a window as drawn: which rectangles changed since they were
// last drawn, and drawing them into whatever FLTK surface is current.
//
// The scene knows nothing of windows, so it can draw into any surface that FLTK
// draws on (a window of ours, an off-screen buffer, or a window someone else
// made). Sprites are drawn unstretched in stacking order, bottom-most first.
#pragma once

#include <cstddef>
#include <vector>

#include "runtime/common/pixels.h"
#include "runtime/runtime.h"

namespace kestro::fltk {

using rt::PixelRect;
using rt::to_pixels;

class SpriteScene {
public:
    // `sprites` holds one entry per layout element; `order` lists the sprite
    // elements topmost first, as the layout does.
    SpriteScene(const std::vector<rt::Sprite>& sprites, std::vector<std::size_t> order);

    // The rectangles whose pixels differ from what was last drawn (each changed
    // sprite's old and new place), and from now on the sprites count as drawn.
    std::vector<PixelRect> take_changes();

    // Where visible sprites will cover every pixel they draw: the rectangles of
    // their opaque pictures.
    std::vector<PixelRect> opaque_rects() const;

    // Draws every visible sprite that meets the current clip, at an offset.
    void draw(int origin_x = 0, int origin_y = 0) const;

private:
    struct Shown {
        PixelRect rect;              // empty when nothing of the sprite shows
        const rt::Picture* picture = nullptr;
        friend bool operator==(const Shown&, const Shown&) = default;
    };
    Shown shown(std::size_t element) const;

    const std::vector<rt::Sprite>& sprites_;
    std::vector<std::size_t> order_;
    std::vector<Shown> drawn_;       // per entry of order_
};

}  // namespace kestro::fltk
