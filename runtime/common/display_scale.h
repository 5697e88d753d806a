// SPDX-License-Identifier: MIT
// The integer scale of a display: device pixels per logical pixel. Pixel art
// enlarged by a whole number stays crisp; 96 DPI is the density the program's
// pictures and layouts were made for. One rule for every binding (X11's
// Xft.dpi, Windows' monitor DPI, the page's devicePixelRatio times 96):
//
//   the largest whole number not above DPI / 96 at which the screen, divided
//   by it, still holds the least screen below; at least 1.
//
// The least screen is the smallest the program's layouts fit on: the options
// dialog's working area, where its layout places it, reaches 315 x 356 logical
// pixels from the screen's corner. So a density out of all proportion to the
// screen (a mistyped Xft.dpi of 9999) still leaves the dialog and its Okay
// button on the monitor, and the saver a screen larger than its pictures; and
// a small window (a settings program's preview) is drawn pixel for pixel.
#pragma once

#include <algorithm>
#include <cmath>

namespace kestro::rt {

inline constexpr double kBaseDpi = 96;
inline constexpr int kLeastScreenWidth = 320, kLeastScreenHeight = 360;

// `width` and `height`: the screen (the monitor, or the window the saver is
// drawn in) in device pixels. A density that is not a number or not positive
// gives 1.
inline int display_scale(double dpi, int width, int height) {
    if (!std::isfinite(dpi) || dpi < 2 * kBaseDpi) return 1;
    const int by_size = std::min(width / kLeastScreenWidth, height / kLeastScreenHeight);
    return std::max(1, int(std::fmin(std::floor(dpi / kBaseDpi), by_size)));
}

}  // namespace kestro::rt
