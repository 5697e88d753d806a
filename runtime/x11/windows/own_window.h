// SPDX-License-Identifier: MIT
// A normal window of the saver's own, in place of what its layout says: framed,
// titled, resizable, without the blank pointer, and deaf to input, as a
// windowed preview on any desktop.
#pragma once

#include <string>

namespace kestro::fltk {

struct OwnWindow {
    std::string title;
    int width = 0, height = 0;   // at first; the user may resize it
};

}  // namespace kestro::fltk
