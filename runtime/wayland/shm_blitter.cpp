// SPDX-License-Identifier: MIT
#include "runtime/wayland/shm_blitter.h"

#include <algorithm>

#include "runtime/common/assets.h"

namespace kestro::wl {
namespace {

// The unused byte is set too: weston's screenshots read it as alpha.
std::uint32_t xrgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    // Red goes to bits 16-23, green to bits 8-15 and blue to bits 0-7: (255, 128, 0) becomes
    // 0xFFFF8000.
    return 0xFF000000u | std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | std::uint32_t(b);
}

}  // namespace

// Clips to the target's bounds, in device pixels.
rt::PixelRect ShmBlitter::clipped(const rt::PixelRect& device) const {
    return rt::intersection(device, {0, 0, target_.width, target_.height});
}

void ShmBlitter::fill(std::span<const rt::PixelRect> rects, rt::Color colour) {
    const std::uint32_t value = xrgb(colour.r, colour.g, colour.b);
    for (const rt::PixelRect& logical : rects) {
        // The rectangles come in logical pixels and are scaled to device pixels before clipping,
        // so nothing is written outside the buffer.
        const rt::PixelRect r = clipped(rt::scaled(logical, scale()));
        for (int y = r.y; y < r.bottom(); ++y) {
            std::uint32_t* row = target_.pixels + std::ptrdiff_t(y) * target_.stride;
            std::fill(row + r.x, row + r.right(), value);
        }
    }
}

void ShmBlitter::blit(const rt::Picture& picture, const rt::PixelRect& at, const rt::PixelRect& part) {
    const int s = scale();
    const rt::PixelRect to = clipped(rt::scaled(part, s));
    if (to.empty()) return;
    const Enlarged& e = enlarged(picture);
    // This is the offset of the first drawn device column inside the enlarged picture. At scale 2,
    // with the picture at x 10 and the clipped part starting at x 24, it is 4.
    const int from_x = to.x - at.x * s;
    for (int y = to.y; y < to.bottom(); ++y) {
        const std::size_t from = std::size_t(y - at.y * s) * std::size_t(e.width) + std::size_t(from_x);
        std::uint32_t* row = target_.pixels + std::ptrdiff_t(y) * target_.stride + to.x;
        // Opaque rows are copied whole; otherwise only the pixels marked as showing overwrite the
        // target.
        if (e.opaque) {
            std::copy_n(e.pixels.data() + from, to.w, row);
            continue;
        }
        for (int x = 0; x < to.w; ++x)
            if (e.shows[from + std::size_t(x)]) row[x] = e.pixels[from + std::size_t(x)];
    }
}

// Every picture of the binding is a decoded one; its pixels go once enlarged
// (a new scale decodes them again).
const ShmBlitter::Enlarged& ShmBlitter::enlarged(const rt::Picture& picture) {
    // The cache is keyed by the picture's address, so only the first call for a picture fills the
    // entry.
    auto [it, fresh] = enlarged_.try_emplace(&picture);
    Enlarged& e = it->second;
    if (!fresh) return e;
    // The static_cast holds only because every picture of this binding is a DecodedPicture.
    const auto& decoded = static_cast<const rt::DecodedPicture&>(picture);
    const rt::Pixels& p = decoded.pixels();
    const int s = scale();
    e.width = p.width * s;
    e.height = p.height * s;
    e.opaque = picture.opaque();
    e.pixels.resize(std::size_t(e.width) * std::size_t(e.height));
    if (!e.opaque) e.shows.resize(e.pixels.size());
    for (int y = 0; y < e.height; ++y)
        for (int x = 0; x < e.width; ++x) {
            // Each source pixel becomes an s×s block: at scale 3, device pixel (7, 4) reads source
            // pixel (2, 1).
            const std::uint8_t* c = &p.rgba[(std::size_t(y / s) * std::size_t(p.width) + std::size_t(x / s)) * 4];
            const std::size_t i = std::size_t(y) * std::size_t(e.width) + std::size_t(x);
            e.pixels[i] = xrgb(c[0], c[1], c[2]);
            // An alpha of 128 or more counts as showing; anything below is left transparent.
            if (!e.opaque) e.shows[i] = c[3] >= 128;
        }
    decoded.release();
    return e;
}

}  // namespace kestro::wl
