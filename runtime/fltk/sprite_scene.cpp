// SPDX-License-Identifier: MIT
#include "runtime/fltk/sprite_scene.h"

#include <FL/fl_draw.H>

#include "runtime/fltk/fltk_picture.h"

namespace kestro::fltk {
namespace {

Fl_RGB_Image* image_of(const rt::Sprite& s) {
    // Every picture of this binding is an FltkPicture; a picture that shows
    // nothing has no image.
    const auto* p = static_cast<const FltkPicture*>(s.picture().get());
    return p ? p->image() : nullptr;
}

}  // namespace

// drawn_ starts with one empty Shown per entry of order_, so the first take_changes reports every
// sprite that shows; sprites_ is only referenced, so that vector must outlive the scene.
SpriteScene::SpriteScene(const std::vector<rt::Sprite>& sprites, std::vector<std::size_t> order)
    : sprites_(sprites), order_(std::move(order)), drawn_(order_.size()) {}

SpriteScene::Shown SpriteScene::shown(std::size_t element) const {
    const rt::Sprite& s = sprites_[element];
    // A hidden sprite and one without an image both give the empty Shown, so switching between
    // those two states reports nothing.
    if (!s.visible() || !image_of(s)) return {};
    return {{to_pixels(s.left()), to_pixels(s.top()), s.picture()->width_px(), s.picture()->height_px()},
            s.picture().get()};
}

std::vector<PixelRect> SpriteScene::take_changes() {
    std::vector<PixelRect> changes;
    for (std::size_t i = 0; i < order_.size(); ++i) {
        const Shown now = shown(order_[i]);
        // Equality covers place, size and picture pointer: a sprite moving from x 0 to x 5 reports
        // both rectangles, while a picture swapped in the same place reports its rectangle once.
        if (now == drawn_[i]) continue;
        if (!drawn_[i].rect.empty()) changes.push_back(drawn_[i].rect);
        if (!now.rect.empty() && now.rect != drawn_[i].rect) changes.push_back(now.rect);
        drawn_[i] = now;
    }
    return changes;
}

std::vector<PixelRect> SpriteScene::opaque_rects() const {
    std::vector<PixelRect> rects;
    for (std::size_t element : order_) {
        const rt::Sprite& s = sprites_[element];
        const Fl_RGB_Image* image = s.visible() ? image_of(s) : nullptr;
        // Only images with three channels (no alpha) count as opaque; others may let lower sprites
        // show through.
        if (image && image->d() == 3) rects.push_back({to_pixels(s.left()), to_pixels(s.top()), image->w(), image->h()});
    }
    return rects;
}

void SpriteScene::draw(int origin_x, int origin_y) const {
    // order_ is topmost first, so walking it backwards paints the bottom-most sprite first and
    // each later one covers it.
    for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
        const rt::Sprite& s = sprites_[*it];
        Fl_RGB_Image* image = s.visible() ? image_of(s) : nullptr;
        if (!image) continue;
        const int x = origin_x + to_pixels(s.left()), y = origin_y + to_pixels(s.top());
        if (fl_not_clipped(x, y, image->w(), image->h())) image->draw(x, y);
    }
}

}  // namespace kestro::fltk
