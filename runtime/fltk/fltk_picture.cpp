// SPDX-License-Identifier: MIT
#include "runtime/fltk/fltk_picture.h"

#include <algorithm>

namespace kestro::fltk {
namespace {

enum class Opacity { none, partial, full };

// Scans every fourth byte, the alpha of each RGBA pixel. An empty buffer counts as full, since all
// stays true.
Opacity opacity(const rt::Pixels& p) {
    bool any = false, all = true;
    for (std::size_t i = 3; i < p.rgba.size(); i += 4) {
        any = any || p.rgba[i] != 0;
        all = all && p.rgba[i] == 255;
    }
    return all ? Opacity::full : any ? Opacity::partial : Opacity::none;
}

}  // namespace

FltkPicture::FltkPicture(const rt::Pixels& pixels, std::string origin)
    : rt::Picture(pixels.width, pixels.height, std::move(origin)) {
    const Opacity o = opacity(pixels);
    // Leaves image_ null and data_ empty, so image() reports nothing to draw.
    if (o == Opacity::none) return;
    if (o == Opacity::partial) {
        data_.assign(pixels.rgba.begin(), pixels.rgba.end());
        image_ = std::make_unique<Fl_RGB_Image>(data_.data(), pixels.width, pixels.height, 4);
        return;
    }
    // Drops alpha at three bytes per pixel: a 2x2 picture goes from 16 bytes to 12.
    data_.resize(pixels.rgba.size() / 4 * 3);
    for (std::size_t i = 0, j = 0; i < pixels.rgba.size(); i += 4, j += 3)
        std::copy_n(&pixels.rgba[i], 3, &data_[j]);
    // data_ is declared before image_, so image_ is destroyed first and never outlives the bytes
    // it points into.
    image_ = std::make_unique<Fl_RGB_Image>(data_.data(), pixels.width, pixels.height, 3);
}

// data is declared before image, so it is filled before the image is made over it.
OwnedImage::OwnedImage(const rt::Pixels& pixels)
    : data(pixels.rgba.begin(), pixels.rgba.end()),
      image(std::make_unique<Fl_RGB_Image>(data.data(), pixels.width, pixels.height, 4)) {}

std::shared_ptr<FltkPicture> load_picture(const std::string& asset, std::string origin) {
    return std::make_shared<FltkPicture>(rt::decode_asset(asset), std::move(origin));
}

}  // namespace kestro::fltk
