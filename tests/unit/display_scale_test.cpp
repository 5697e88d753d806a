// SPDX-License-Identifier: MIT
#include "runtime/common/display_scale.h"

#include <gtest/gtest.h>

#include <limits>

#include "config/frm_config.h"
#include "runtime/common/pixels.h"

namespace kestro::rt {
namespace {

TEST(DisplayScale, LargestWholeNumberNotAboveDpiOver96ThatLeavesTheLeastScreenAndAtLeastOne) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const struct {
        double dpi;
        int width, height;   // the screen, in device pixels
        int scale;
    } cases[] = {
        // As the desktop says.
        {96, 1920, 1080, 1}, {120, 1920, 1080, 1}, {144, 1920, 1080, 1}, {191.9, 1920, 1080, 1},
        {192, 1920, 1080, 2}, {240, 2560, 1600, 2}, {288, 3840, 2160, 3}, {384, 3840, 2160, 4},
        {192, 1024, 768, 2}, {288, 1170, 2532, 3},   // a phone held upright, at devicePixelRatio 3
        // Not a density.
        {0, 1920, 1080, 1}, {-192, 1920, 1080, 1}, {nan, 1920, 1080, 1}, {inf, 1920, 1080, 1},
        // Out of all proportion to the screen: the least screen still fits.
        {9999, 1024, 768, 2}, {1e9, 2048, 1536, 4}, {1e9, 3840, 2160, 6}, {768, 3840, 2160, 6},
        {288, 1920, 1080, 3}, {384, 1920, 1080, 3},
        // Windows lent to the hack: a full screen, settings programs' previews, a sliver.
        {192, 1280, 1024, 2}, {192, 640, 720, 2}, {192, 639, 720, 1}, {192, 640, 719, 1},
        {192, 500, 375, 1}, {192, 320, 240, 1}, {384, 100, 100, 1}, {192, 0, 0, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(display_scale(c.dpi, c.width, c.height), c.scale)
            << "at " << c.dpi << " DPI on " << c.width << "x" << c.height;
}

// The least screen is what the options dialog needs where its layout puts it.
TEST(DisplayScale, TheLeastScreenHoldsTheOptionsDialog) {
    const WindowLayout dialog = config_layout();
    const PixelRect area = to_pixels(Geometry{dialog.left, dialog.top, dialog.width, dialog.height});
    EXPECT_LE(area.right(), kLeastScreenWidth);
    EXPECT_LE(area.bottom(), kLeastScreenHeight);
}

}  // namespace
}  // namespace kestro::rt
