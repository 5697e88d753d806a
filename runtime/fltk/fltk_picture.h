// SPDX-License-Identifier: MIT
// A decoded picture of the FLTK binding: the pixels as an FLTK image, made once
// when a window is loaded. Opaque pictures are kept without an alpha channel so
// they are copied, not blended; a picture with no visible pixel at all (the
// blank pointer image) is not drawn.
#pragma once

#include <FL/Fl_RGB_Image.H>

#include <memory>
#include <vector>

#include "runtime/common/assets.h"
#include "runtime/runtime.h"

namespace kestro::fltk {

class FltkPicture final : public rt::Picture {
public:
    FltkPicture(const rt::Pixels& pixels, std::string origin);

    // Null for a picture that shows nothing.
    Fl_RGB_Image* image() const { return image_.get(); }

private:
    std::vector<unsigned char> data_;   // what image_ points into
    std::unique_ptr<Fl_RGB_Image> image_;
};

// An image with an alpha channel that owns its pixels, for a window's icon and
// pointer (which FLTK takes as images, not pictures).
struct OwnedImage {
    explicit OwnedImage(const rt::Pixels& pixels);
    std::vector<unsigned char> data;
    std::unique_ptr<Fl_RGB_Image> image;
};

// The picture of an asset, decoded.
std::shared_ptr<FltkPicture> load_picture(const std::string& asset, std::string origin);

}  // namespace kestro::fltk
