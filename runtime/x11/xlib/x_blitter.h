// SPDX-License-Identifier: MIT
// Drawing a window's sprites with plain Xlib requests, for the saver's own
// window and for a window another program lends it.
//
// Each picture goes to the server once, when it is first drawn, as a pixmap
// the size it is drawn at (enlarged nearest-neighbour when the scale is above
// 1), with a one-bit mask where some of its pixels are clear; its decoded
// pixels go then. So start-up decodes only what the first picture shows, and
// a step costs a copy per sprite and one fill for the background it
// uncovered. No region is made, and nothing is allocated on a step that shows
// no picture for the first time. Requests are written to the target straight
// away; the caller flushes.
//
// Limits: TrueColor visuals only. A pixel that is partly transparent shows
// when its alpha is at least one half and is clear otherwise.
#pragma once

#include <X11/Xlib.h>

#include <array>
#include <map>
#include <optional>
#include <span>

#include "runtime/common/assets.h"
#include "runtime/common/blitter.h"
#include "runtime/common/pixels.h"
#include "runtime/runtime.h"

namespace kestro::fltk {

class XBlitter final : public rt::Blitter {
public:
    // `target` is a window of `display` with this visual and depth.
    XBlitter(Display* display, ::Window target, Visual* visual, int depth);
    ~XBlitter() override;
    XBlitter(const XBlitter&) = delete;
    XBlitter& operator=(const XBlitter&) = delete;

    void fill(std::span<const rt::PixelRect> rects, rt::Color colour) override;
    void blit(const rt::Picture& picture, const rt::PixelRect& at, const rt::PixelRect& part) override;

protected:
    void rescaled() override { forget_pictures(); }

private:
    struct Uploaded {
        Pixmap pixels = None;
        GC masked = nullptr;   // draws through the picture's mask; null: every pixel shows
    };
    const Uploaded& upload(const rt::Picture& picture);
    void put_colours(Pixmap pixmap, const rt::Pixels& pixels);
    GC masked_gc(const rt::Pixels& pixels);
    void forget_pictures();
    unsigned long pixel(rt::Color c) const;

    Display* display_;
    ::Window target_;
    Visual* visual_;
    int depth_;
    GC gc_;
    std::optional<rt::Color> foreground_;   // of gc_, as last set
    std::map<const rt::Picture*, Uploaded> uploaded_;   // pictures live as long as their window
    std::array<XRectangle, 32> rects_{};   // one fill request's rectangles
};

}  // namespace kestro::fltk
