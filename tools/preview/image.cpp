// SPDX-License-Identifier: MIT
#include "tools/preview/image.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#include <stb_easy_font.h>

namespace kestro::preview {

// The buffer holds four bytes per pixel, row after row; fill then sets every pixel to the
// background, opaque.
Image::Image(int width, int height, Rgb background)
    : width_(width), height_(height), rgba_(std::size_t(width) * std::size_t(height) * 4) {
    fill(0, 0, width, height, background);
}

void Image::fill(int left, int top, int width, int height, Rgb colour) {
    // The rectangle is clipped to the image, so any part off an edge is skipped: fill(-3, 0, 10,
    // 1) covers x 0 to 6. Alpha is always set to 255.
    const int x0 = std::max(left, 0), x1 = std::min(left + width, width_);
    const int y0 = std::max(top, 0), y1 = std::min(top + height, height_);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            std::uint8_t* p = at(x, y);
            p[0] = colour.r, p[1] = colour.g, p[2] = colour.b, p[3] = 255;
        }
}

void Image::paste(const rt::Pixels& picture, int left, int top, int scale) {
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const std::uint8_t* s = &picture.rgba[(std::size_t(y) * std::size_t(picture.width) + std::size_t(x)) * 4];
            // Only fully see-through pixels are skipped; a pixel with any other alpha is drawn in
            // its colour, opaque.
            if (s[3] == 0) continue;
            fill(left + x * scale, top + y * scale, scale, scale, {s[0], s[1], s[2]});
        }
}

// The output is the source size divided by factor, rounded down, so leftover rows and columns are
// dropped. Each pixel is the truncated mean of a factor x factor block: factor 2 turns 800x600
// into 400x300. Alpha is not read.
void Image::paste_shrunk(const Image& source, int left, int top, int factor) {
    for (int y = 0; y < source.height_ / factor; ++y)
        for (int x = 0; x < source.width_ / factor; ++x) {
            unsigned sum[3] = {0, 0, 0};
            for (int dy = 0; dy < factor; ++dy)
                for (int dx = 0; dx < factor; ++dx) {
                    const std::uint8_t* s = &source.rgba_[(std::size_t(y * factor + dy) * std::size_t(source.width_) +
                                                          std::size_t(x * factor + dx)) * 4];
                    for (int c = 0; c < 3; ++c) sum[c] += s[c];
                }
            const unsigned n = unsigned(factor * factor);
            fill(left + x, top + y, 1, 1,
                 {std::uint8_t(sum[0] / n), std::uint8_t(sum[1] / n), std::uint8_t(sum[2] / n)});
        }
}

void Image::paste_zoomed(const Image& source, int x, int y, int width, int height, int left, int top,
                         int scale) {
    for (int dy = 0; dy < height; ++dy)
        for (int dx = 0; dx < width; ++dx) {
            // c starts as zeros, which is black, and keeps that value for positions outside the
            // source.
            Rgb c;
            const int sx = x + dx, sy = y + dy;
            if (sx >= 0 && sy >= 0 && sx < source.width_ && sy < source.height_) {
                const std::uint8_t* s = &source.rgba_[(std::size_t(sy) * std::size_t(source.width_) + std::size_t(sx)) * 4];
                c = {s[0], s[1], s[2]};
            }
            fill(left + dx * scale, top + dy * scale, scale, scale, c);
        }
}

void Image::label(const std::string& text, int left, int top, int scale, Rgb colour) {
    // stb_easy_font builds its letters from axis-aligned quads: 4 vertices of 16 bytes each.
    std::vector<char> quads(text.size() * 300 * 4 + 64);
    // The copy gives stb_easy_font_print the non-const char buffer it takes; the call returns the
    // number of quads it wrote.
    std::string copy = text;
    const int n = stb_easy_font_print(0, 0, copy.data(), nullptr, quads.data(), int(quads.size()));
    for (int q = 0; q < n; ++q) {
        float v0[2], v2[2];   // the quad's first and third corners
        // Each quad takes 64 bytes and each vertex starts with its x and y floats, so bytes 0 and
        // 32 hold the first and third corners. Their difference is the quad's size in font units,
        // which is scaled here.
        std::memcpy(v0, &quads[std::size_t(q) * 64], sizeof v0);
        std::memcpy(v2, &quads[std::size_t(q) * 64 + 32], sizeof v2);
        fill(left + int(v0[0]) * scale, top + int(v0[1]) * scale, int(v2[0] - v0[0]) * scale,
             int(v2[1] - v0[1]) * scale, colour);
    }
}

// The width in font units, times scale; the method is static, so it needs no image.
int Image::label_width(const std::string& text, int scale) {
    std::string copy = text;
    return stb_easy_font_width(copy.data()) * scale;
}

void Image::write_png(const std::string& path) const {
    // The row stride is width_ x 4 bytes; a zero return from the writer becomes the exception.
    if (!stbi_write_png(path.c_str(), width_, height_, 4, rgba_.data(), width_ * 4))
        throw std::runtime_error("cannot write " + path);
}

}  // namespace kestro::preview
