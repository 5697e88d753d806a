// SPDX-License-Identifier: MIT
// The sprites of a window as drawn, for every binding: which rectangles must
// be repainted since the last frame, and the order that paints them.
//
// Positions are logical pixels. A sprite shows nothing while it is hidden or
// while its picture is blank, so neither it nor its changes are painted. An
// area is painted bottom-up: the background where no opaque sprite will cover
// it, then every sprite that meets the area, bottom-most first, so each pixel
// of an opaque sprite is painted once and a binding may draw straight to the
// screen without flicker. Sprites lie beneath every other element.
//
// Nothing here allocates once the first frames are drawn, so a step of the
// saver costs no more than the requests its change needs.
#pragma once

#include <cstddef>
#include <vector>

#include "runtime/common/blitter.h"
#include "runtime/common/pixels.h"
#include "runtime/runtime.h"

namespace kestro::rt {

class SpriteScene {
public:
    // `sprites` holds one entry per layout element; `order` lists the sprite
    // elements topmost first, as the layout does; `back` is the window's colour.
    SpriteScene(const std::vector<Sprite>& sprites, std::vector<std::size_t> order, Color back);

    // Repaints this rectangle with the next changes, whatever the sprites do
    // (an exposure; all of a window after a change of size or scale).
    void damage(const PixelRect& r);

    // What to repaint: the damage, and each changed sprite's old and new
    // places (one rectangle where painting them as one costs no more). From
    // now on the sprites count as drawn. Valid until the next call.
    const std::vector<PixelRect>& take_changes();

    // Paints one area, bottom-up.
    void draw(Blitter& blitter, const PixelRect& area) const;
    // Paints what take_changes returns; false when nothing changed.
    bool draw_changes(Blitter& blitter);

private:
    struct Shown {
        PixelRect rect;   // empty when nothing of the sprite shows
        const Picture* picture = nullptr;
        friend bool operator==(const Shown&, const Shown&) = default;
    };
    Shown shown(std::size_t element) const;
    void add_change(const PixelRect& r);

    const std::vector<Sprite>& sprites_;
    std::vector<std::size_t> order_;
    Color back_;
    std::vector<Shown> drawn_;          // per entry of order_
    std::vector<PixelRect> changes_;    // what the next take_changes returns
    std::vector<PixelRect> taken_;      // what the last one returned
};

}  // namespace kestro::rt
