// SPDX-License-Identifier: MIT
#include "runtime/x11/xlib/x_blitter.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <X11/Xutil.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "runtime/common/assets.h"
#include "runtime/x11/xlib/x_bitmap.h"

namespace kestro::x11 {
namespace {

// The pages of what a picture's decoding and upload freed, back to the
// system: glibc keeps freed memory inside its heap, where it would stay in
// the saver's resident memory for the rest of its run, though the next
// picture needs far less of it. Some 50 KB at /s's start; a picture is
// uploaded once a scale, so this runs a few dozen times in a run.
void give_back_freed_pages() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

// What X requests can address: coordinates are 16 bits. Nothing of a window
// lies before its corner, so drawing is clipped to this.
constexpr rt::PixelRect kAddressable{0, 0, 32767, 32767};

// A colour channel's place in a pixel: its 8 bits widened or narrowed to the
// mask's width and shifted into it.
struct Channel {
    explicit Channel(unsigned long m) : mask(m), shift(std::countr_zero(m)), bits(std::popcount(m)) {}
    unsigned long place(std::uint8_t v) const {
        const unsigned long scaled = bits >= 8 ? static_cast<unsigned long>(v) << (bits - 8)
                                               : static_cast<unsigned long>(v) >> (8 - bits);
        return (scaled << shift) & mask;
    }
    unsigned long mask;
    int shift, bits;
};

// How the server takes a pixel: each channel shifted into its mask, written in
// the image's byte order as as many bytes as a pixel has. Set up once a
// picture, with each channel's 256 places in a table, so that converting a
// pixel costs three look-ups and a store.
class PixelFormat {
public:
    PixelFormat(const XImage& image, const Visual& visual)
        : red_(places(visual.red_mask)), green_(places(visual.green_mask)), blue_(places(visual.blue_mask)),
          bits_(image.bits_per_pixel), lsb_first_(image.byte_order == LSBFirst) {}

    // Converts a row of `count` RGBA pixels, each repeated `scale` times
    // across, into row `y` of `image`.
    void convert(const std::uint8_t* rgba, int count, int scale, XImage& image, int y) const {
        char* const out = image.data + std::size_t(y) * std::size_t(image.bytes_per_line);
        const bool native = lsb_first_ == (std::endian::native == std::endian::little);
        if (bits_ == 32 && native) return repeat<std::uint32_t>(rgba, count, scale, out);
        if (bits_ == 16 && native) return repeat<std::uint16_t>(rgba, count, scale, out);
        for (int i = 0; i < count; ++i, rgba += 4)   // any other layout: Xlib stores it, a pixel at a time
            for (int k = 0; k < scale; ++k) XPutPixel(&image, i * scale + k, y, value(rgba));
    }

private:
    using Places = std::array<unsigned long, 256>;
    static Places places(unsigned long mask) {
        const Channel channel(mask);
        Places all{};
        for (std::size_t v = 0; v < all.size(); ++v) all[v] = channel.place(std::uint8_t(v));
        return all;
    }
    unsigned long value(const std::uint8_t* rgba) const { return red_[rgba[0]] | green_[rgba[1]] | blue_[rgba[2]]; }
    // Pixels of the host's own order and width, stored as they are.
    template <typename Word>
    void repeat(const std::uint8_t* rgba, int count, int scale, char* out) const {
        for (int i = 0; i < count; ++i, rgba += 4) {
            const auto word = static_cast<Word>(value(rgba));
            for (int k = 0; k < scale; ++k, out += sizeof word) std::memcpy(out, &word, sizeof word);
        }
    }

    Places red_, green_, blue_;
    int bits_;
    bool lsb_first_;
};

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
// this scale; its decoded pixels go once the server has them (a new scale
// decodes them again).
const XBlitter::Uploaded& XBlitter::upload(const rt::Picture& picture) {
    auto [it, fresh] = uploaded_.try_emplace(&picture);
    if (!fresh) return it->second;
    const auto& decoded = static_cast<const rt::DecodedPicture&>(picture);
    const rt::Pixels& p = decoded.pixels();
    Uploaded& up = it->second;
    up.pixels = XCreatePixmap(display_, target_, unsigned(p.width * scale()), unsigned(p.height * scale()),
                              unsigned(depth_));
    put_colours(up.pixels, p);
    if (!picture.opaque()) up.masked = masked_gc(p);
    decoded.release();
    give_back_freed_pages();
    return up;
}

// The picture's colours into `pixmap`, enlarged to the scale, a band of rows a
// request. Each row is converted once and copied for the scale's other rows.
// A band's buffer stays small whatever the picture's size: a large block, once
// freed, would raise the allocator's threshold for returning memory and keep
// the next ones in the heap for the program's life.
void XBlitter::put_colours(Pixmap pixmap, const rt::Pixels& p) {
    constexpr int kBandBytes = 32 * 1024;
    const int s = scale(), w = p.width * s;
    XImage* image = XCreateImage(display_, visual_, unsigned(depth_), ZPixmap, 0, nullptr, unsigned(w), 1, 32, 0);
    const std::size_t line = std::size_t(image->bytes_per_line);
    const int band = std::clamp(kBandBytes / int(line * std::size_t(s)), 1, p.height);   // picture rows a band
    image->height = band * s;   // the buffer's rows; the line's length does not depend on it
    std::vector<char> bytes(line * std::size_t(band * s));
    image->data = bytes.data();
    const PixelFormat format(*image, *visual_);
    for (int top = 0; top < p.height; top += band) {
        const int rows = std::min(band, p.height - top);
        for (int y = 0; y < rows; ++y) {
            format.convert(&p.rgba[std::size_t(top + y) * std::size_t(p.width) * 4], p.width, s, *image, y * s);
            char* const row = &bytes[std::size_t(y * s) * line];
            for (int copy = 1; copy < s; ++copy) std::memcpy(row + std::size_t(copy) * line, row, line);
        }
        XPutImage(display_, pixmap, gc_, image, 0, 0, 0, top * s, unsigned(w), unsigned(rows * s));
    }
    image->data = nullptr;   // the vector owns the bytes
    XDestroyImage(image);
}

// A GC that draws only where the picture's pixels are at least half opaque,
// enlarged to the scale.
GC XBlitter::masked_gc(const rt::Pixels& p) {
    const int s = scale(), w = p.width * s;
    const std::size_t line = std::size_t(w + 7) / 8;   // one bit a pixel, lowest bit leftmost
    std::vector<char> mask(line * std::size_t(p.height * s), 0);
    for (int y = 0; y < p.height; ++y) {
        char* const row = &mask[std::size_t(y * s) * line];
        const std::uint8_t* alpha = &p.rgba[std::size_t(y) * std::size_t(p.width) * 4 + 3];
        for (int x = 0; x < w; ++x)
            if (alpha[std::size_t(x / s) * 4] >= 128) row[x / 8] = char(row[x / 8] | 1 << (x % 8));
        for (int copy = 1; copy < s; ++copy) std::memcpy(row + std::size_t(copy) * line, row, line);
    }
    const Pixmap bits = bitmap_from_bits(display_, target_, mask.data(), w, p.height * s);
    XGCValues values{};
    values.graphics_exposures = False;
    values.clip_mask = bits;
    GC gc = XCreateGC(display_, target_, GCGraphicsExposures | GCClipMask, &values);
    XFreePixmap(display_, bits);   // the GC keeps it
    return gc;
}

unsigned long XBlitter::pixel(rt::Color c) const {
    return Channel(visual_->red_mask).place(c.r) | Channel(visual_->green_mask).place(c.g) |
           Channel(visual_->blue_mask).place(c.b);
}

}  // namespace kestro::x11
