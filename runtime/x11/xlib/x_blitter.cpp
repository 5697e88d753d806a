// SPDX-License-Identifier: MIT
#include "runtime/x11/xlib/x_blitter.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <bit>
#include <vector>

#include "runtime/common/assets.h"

namespace kestro::fltk {
namespace {

// What X requests can address: coordinates are 16 bits. Nothing of a window
// lies before its corner, so drawing is clipped to this.
constexpr rt::PixelRect kAddressable{0, 0, 32767, 32767};

unsigned long channel(unsigned char value, unsigned long mask) {
    const int shift = std::countr_zero(mask), bits = std::popcount(mask);
    const unsigned long scaled = bits >= 8 ? static_cast<unsigned long>(value) << (bits - 8)
                                           : static_cast<unsigned long>(value) >> (8 - bits);
    return (scaled << shift) & mask;
}

// A pixel of the picture enlarged `scale` times: (x, y) in device pixels.
const std::uint8_t* source(const rt::Pixels& p, int x, int y, int scale) {
    return &p.rgba[(std::size_t(y / scale) * std::size_t(p.width) + std::size_t(x / scale)) * 4];
}

}  // namespace

XBlitter::XBlitter(Display* display, ::Window target, Visual* visual, int depth)
    : display_(display), target_(target), visual_(visual), depth_(depth) {
    XGCValues values{};
    // Copies come from pixmaps of our own, which never need a GraphicsExpose;
    // with exposures on, the server would answer each copy with a NoExpose
    // event that wakes the loop for nothing.
    values.graphics_exposures = False;
    gc_ = XCreateGC(display_, target_, GCGraphicsExposures, &values);
}

XBlitter::~XBlitter() {
    forget_pictures();
    XFreeGC(display_, gc_);
}

void XBlitter::forget_pictures() {
    for (auto& [picture, up] : uploaded_) {
        XFreePixmap(display_, up.pixels);
        if (up.masked) XFreeGC(display_, up.masked);
    }
    uploaded_.clear();
}

void XBlitter::fill(std::span<const rt::PixelRect> rects, rt::Color colour) {
    if (foreground_ != colour) {
        XSetForeground(display_, gc_, pixel(colour));
        foreground_ = colour;
    }
    std::size_t n = 0;
    const auto send = [&] {
        if (n > 0) XFillRectangles(display_, target_, gc_, rects_.data(), int(n));
        n = 0;
    };
    for (const rt::PixelRect& logical : rects) {
        const rt::PixelRect r = rt::intersection(rt::scaled(logical, scale()), kAddressable);
        if (r.empty()) continue;
        rects_[n++] = {short(r.x), short(r.y), static_cast<unsigned short>(r.w), static_cast<unsigned short>(r.h)};
        if (n == rects_.size()) send();
    }
    send();
}

void XBlitter::blit(const rt::Picture& picture, const rt::PixelRect& at, const rt::PixelRect& part) {
    const int s = scale();
    const rt::PixelRect to = rt::intersection(rt::scaled(part, s), kAddressable);
    if (to.empty()) return;
    const Uploaded& up = upload(picture);
    const int from_x = to.x - at.x * s, from_y = to.y - at.y * s;
    GC gc = gc_;
    if (up.masked) {
        gc = up.masked;
        XSetClipOrigin(display_, gc, at.x * s, at.y * s);   // Xlib sends it only when it changed
    }
    XCopyArea(display_, up.pixels, target_, gc, from_x, from_y, unsigned(to.w), unsigned(to.h), to.x, to.y);
}

// The picture as a pixmap on the server, made the first time it is drawn at
// this scale. Every picture of the binding keeps its decoded pixels.
const XBlitter::Uploaded& XBlitter::upload(const rt::Picture& picture) {
    auto [it, fresh] = uploaded_.try_emplace(&picture);
    if (!fresh) return it->second;
    const rt::Pixels& p = static_cast<const rt::DecodedPicture&>(picture).pixels();
    const int s = scale(), w = p.width * s, h = p.height * s;
    XImage* image = XCreateImage(display_, visual_, unsigned(depth_), ZPixmap, 0, nullptr, unsigned(w), unsigned(h),
                                 32, 0);
    std::vector<char> bytes(std::size_t(image->bytes_per_line) * std::size_t(h));
    image->data = bytes.data();
    const int mask_line = (w + 7) / 8;   // one bit a pixel, lowest bit leftmost
    std::vector<char> mask(std::size_t(mask_line * h), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint8_t* c = source(p, x, y, s);
            XPutPixel(image, x, y, pixel({c[0], c[1], c[2]}));
            if (c[3] >= 128) mask[std::size_t(y * mask_line + x / 8)] |= char(1 << (x % 8));
        }
    Uploaded& up = it->second;
    up.pixels = XCreatePixmap(display_, target_, unsigned(w), unsigned(h), unsigned(depth_));
    XPutImage(display_, up.pixels, gc_, image, 0, 0, 0, 0, unsigned(w), unsigned(h));
    image->data = nullptr;   // the vector owns the bytes
    XDestroyImage(image);
    if (!picture.opaque()) {
        const Pixmap bits = XCreateBitmapFromData(display_, target_, mask.data(), unsigned(w), unsigned(h));
        XGCValues values{};
        values.graphics_exposures = False;
        values.clip_mask = bits;
        up.masked = XCreateGC(display_, target_, GCGraphicsExposures | GCClipMask, &values);
        XFreePixmap(display_, bits);   // the GC keeps it
    }
    return up;
}

unsigned long XBlitter::pixel(rt::Color c) const {
    return channel(c.r, visual_->red_mask) | channel(c.g, visual_->green_mask) | channel(c.b, visual_->blue_mask);
}

}  // namespace kestro::fltk
