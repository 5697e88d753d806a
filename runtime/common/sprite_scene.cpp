// SPDX-License-Identifier: MIT
#include "runtime/common/sprite_scene.h"

#include <array>
#include <span>

namespace kestro::rt {
namespace {

// Pieces of an area left for the background. Each opaque sprite that meets a
// piece splits it into at most four; past this many the rest is filled anyway
// and painted over, which is still right, only not as cheap.
constexpr std::size_t kMaxPieces = 32;

using Pieces = std::array<PixelRect, kMaxPieces>;

// Writes the parts of `p` outside `r` to `out` from `n` on; returns the new count,
// or kMaxPieces + 1 when they do not fit.
std::size_t subtract(const PixelRect& p, const PixelRect& r, Pieces& out, std::size_t n) {
    const auto put = [&](PixelRect piece) {
        if (piece.empty()) return;
        if (n < kMaxPieces) out[n] = piece;
        ++n;
    };
    if (!meet(p, r)) {
        put(p);
        return n;
    }
    const int top = std::max(p.y, r.y), bottom = std::min(p.bottom(), r.bottom());
    put({p.x, p.y, p.w, top - p.y});
    put({p.x, bottom, p.w, p.bottom() - bottom});
    put({p.x, top, r.x - p.x, bottom - top});
    put({r.right(), top, p.right() - r.right(), bottom - top});
    return n;
}

}  // namespace

SpriteScene::SpriteScene(const std::vector<Sprite>& sprites, std::vector<std::size_t> order, Color back)
    : sprites_(sprites), order_(std::move(order)), back_(back), drawn_(order_.size()) {
    // Every sprite's two places and a few exposures: room for any step.
    changes_.reserve(2 * order_.size() + 16);
    taken_.reserve(changes_.capacity());
}

SpriteScene::Shown SpriteScene::shown(std::size_t element) const {
    const Sprite& s = sprites_[element];
    const Picture* p = s.picture().get();
    if (!s.visible() || !p || p->blank()) return {};
    return {{to_pixels(s.left()), to_pixels(s.top()), p->width_px(), p->height_px()}, p};
}

void SpriteScene::damage(const PixelRect& r) { add_change(r); }

// A rectangle that meets one already there joins it when their bounds are no
// larger than the two apart: a sprite's old and new places a step apart, or two
// sprites swapped at one place. Then the common pixels are painted once.
void SpriteScene::add_change(const PixelRect& r) {
    if (r.empty()) return;
    PixelRect joined = r;
    for (std::size_t i = 0; i < changes_.size();) {
        const PixelRect both = bounds(changes_[i], joined);
        if (meet(changes_[i], joined) && both.area() <= changes_[i].area() + joined.area()) {
            joined = both;
            changes_[i] = changes_.back();
            changes_.pop_back();
            i = 0;   // the larger rectangle may now meet one passed over
            continue;
        }
        ++i;
    }
    changes_.push_back(joined);
}

const std::vector<PixelRect>& SpriteScene::take_changes() {
    for (std::size_t i = 0; i < order_.size(); ++i) {
        const Shown now = shown(order_[i]);
        if (now == drawn_[i]) continue;
        add_change(drawn_[i].rect);
        add_change(now.rect);
        drawn_[i] = now;
    }
    taken_.swap(changes_);
    changes_.clear();
    return taken_;
}

void SpriteScene::draw(Blitter& blitter, const PixelRect& area) const {
    if (area.empty()) return;
    blitter.begin(area);
    Pieces pieces{}, next{};
    std::size_t count = 1;
    pieces[0] = area;
    for (std::size_t element : order_) {
        const Shown s = shown(element);
        if (!s.picture || !s.picture->opaque() || !meet(s.rect, area)) continue;
        std::size_t n = 0;
        for (std::size_t i = 0; i < count && n <= kMaxPieces; ++i) n = subtract(pieces[i], s.rect, next, n);
        if (n > kMaxPieces) break;   // fill what is left; the sprites paint over it
        pieces.swap(next);
        count = n;
    }
    if (count > 0) blitter.fill(std::span(pieces.data(), count), back_);
    for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
        const Shown s = shown(*it);
        if (s.picture && meet(s.rect, area)) blitter.blit(*s.picture, s.rect, intersection(s.rect, area));
    }
    blitter.end(area);
}

bool SpriteScene::draw_changes(Blitter& blitter) {
    const std::vector<PixelRect>& changes = take_changes();
    for (const PixelRect& r : changes) draw(blitter, r);
    return !changes.empty();
}

}  // namespace kestro::rt
