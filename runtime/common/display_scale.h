// SPDX-License-Identifier: MIT
// The integer scale of a display from its density: device pixels per logical
// pixel, the largest whole number not above DPI / 96, and at least 1. Pixel art
// enlarged by a whole number stays crisp; 96 DPI is the density the program's
// pictures and layouts were made for.
#pragma once

#include <cmath>

namespace kestro::rt {

inline constexpr double kBaseDpi = 96;
inline constexpr int kMaxScale = 16;   // beyond any display; keeps sizes far from overflow

// A density that is not a number, not positive or absurd gives 1.
inline int scale_for_dpi(double dpi) {
    if (!std::isfinite(dpi) || dpi < 2 * kBaseDpi) return 1;
    return int(std::fmin(std::floor(dpi / kBaseDpi), kMaxScale));
}

}  // namespace kestro::rt
