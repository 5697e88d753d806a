// SPDX-License-Identifier: MIT
// Drawing a window's sprites into memory the compositor reads: 32-bit
// pixels, 0x00RRGGBB (wl_shm's XRGB8888, which every compositor takes).
//
// Each picture is enlarged once to the scale it is drawn at (nearest
// neighbour, so pixel art stays crisp) when it is first drawn, and its decoded
// pixels go then; a step copies rows. A pixel of a picture shows when its alpha is at
// least one half, as on X11. Everything is clipped to the target; nothing is
// allocated on a step.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "runtime/common/blitter.h"
#include "runtime/common/pixels.h"
#include "runtime/runtime.h"

namespace kestro::wl {

// Memory laid out as rows of 32-bit pixels.
struct PixelTarget {
    std::uint32_t* pixels = nullptr;
    int width = 0, height = 0;
    int stride = 0;   // pixels from one row to the next
};

class ShmBlitter final : public rt::Blitter {
public:
    // Where the next drawing goes (a buffer the compositor has released).
    void set_target(PixelTarget target) { target_ = target; }

    void fill(std::span<const rt::PixelRect> rects, rt::Color colour) override;
    void blit(const rt::Picture& picture, const rt::PixelRect& at, const rt::PixelRect& part) override;

protected:
    void rescaled() override { enlarged_.clear(); }

private:
    struct Enlarged {
        int width = 0, height = 0;
        bool opaque = false;
        std::vector<std::uint32_t> pixels;
        std::vector<std::uint8_t> shows;   // per pixel: 1 where it is drawn (empty when opaque)
    };
    const Enlarged& enlarged(const rt::Picture& picture);
    rt::PixelRect clipped(const rt::PixelRect& device) const;

    PixelTarget target_;
    std::map<const rt::Picture*, Enlarged> enlarged_;   // pictures live as long as their window
};

}  // namespace kestro::wl
