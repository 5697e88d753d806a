// SPDX-License-Identifier: MIT
#include "runtime/x11/windows/fltk_picture.h"

namespace kestro::fltk {

// data is declared before image, so the copied pixels exist before the four-channel image points
// into them, and outlive it.
OwnedImage::OwnedImage(const rt::Pixels& pixels)
    : data(pixels.rgba.begin(), pixels.rgba.end()),
      image(std::make_unique<Fl_RGB_Image>(data.data(), pixels.width, pixels.height, 4)) {}

}  // namespace kestro::fltk
