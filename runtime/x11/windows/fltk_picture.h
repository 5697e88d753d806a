// SPDX-License-Identifier: MIT
// A window's icon and pointer as FLTK takes them: images with an alpha
// channel. Sprites' pictures are rt::DecodedPicture, drawn by the X blitter.
#pragma once

#include <FL/Fl_RGB_Image.H>

#include <memory>
#include <vector>

#include "runtime/common/assets.h"

namespace kestro::fltk {

// An image with an alpha channel that owns its pixels.
struct OwnedImage {
    explicit OwnedImage(const rt::Pixels& pixels);
    std::vector<unsigned char> data;
    std::unique_ptr<Fl_RGB_Image> image;
};

}  // namespace kestro::fltk
