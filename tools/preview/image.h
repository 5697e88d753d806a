// SPDX-License-Identifier: MIT
// An RGBA image for the preview sheets: pasting pictures at a scale, boxes,
// labels in a small vector font (stb_easy_font), and writing PNG (stb_image_write).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/common/assets.h"

namespace kestro::preview {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
};

class Image {
public:
    Image(int width, int height, Rgb background);
    int width() const { return width_; }
    int height() const { return height_; }

    void fill(int left, int top, int width, int height, Rgb colour);
    // Each picture pixel becomes a scale x scale block; see-through pixels leave the image alone.
    void paste(const rt::Pixels& picture, int left, int top, int scale);
    // The whole of `source` shrunk by `factor`, each block averaged.
    void paste_shrunk(const Image& source, int left, int top, int factor);
    // The region (x, y, width, height) of `source` enlarged by `scale`; outside the source is black.
    void paste_zoomed(const Image& source, int x, int y, int width, int height, int left, int top, int scale);
    void label(const std::string& text, int left, int top, int scale, Rgb colour);
    static int label_width(const std::string& text, int scale);

    // Throws std::runtime_error when the file cannot be written.
    void write_png(const std::string& path) const;

private:
    std::uint8_t* at(int x, int y) { return &rgba_[(std::size_t(y) * std::size_t(width_) + std::size_t(x)) * 4]; }
    int width_, height_;
    std::vector<std::uint8_t> rgba_;
};

}  // namespace kestro::preview
