// SPDX-License-Identifier: MIT
#include "runtime/wayland/surface_scale.h"

#include <gtest/gtest.h>

namespace kestro::wl {
namespace {

// Each row holds a label for failure messages, the logical and device sizes, the output's whole
// scale, whether a viewport is offered, and the expected SurfaceScale. In the 2.5 row the last
// member is 2: 2560 device pixels over 1024 logical pixels, rounded down.
struct Case {
    const char* what;
    Size logical, device;
    int output_scale;
    bool viewporter;
    SurfaceScale expected;
};

TEST(SurfaceScale, BufferAtDevicePixelsAndTheProgramsScaleRoundedDown) {
    const Case cases[] = {
        {"scale 1", {1280, 720}, {1280, 720}, 1, true, {{1280, 720}, 1, false, 1}},
        {"scale 2", {1280, 720}, {2560, 1440}, 2, true, {{2560, 1440}, 2, false, 2}},
        {"scale 3", {1280, 720}, {3840, 2160}, 3, true, {{3840, 2160}, 3, false, 3}},
        {"1.5 through a viewport", {1280, 720}, {1920, 1080}, 2, true, {{1920, 1080}, 1, true, 1}},
        {"1.5 without viewporter: the compositor's whole scale", {1280, 720}, {1920, 1080}, 2, false,
         {{2560, 1440}, 2, false, 2}},
        {"2.5 through a viewport rounds down to 2", {1024, 576}, {2560, 1440}, 3, true, {{2560, 1440}, 1, true, 2}},
        {"rotated", {720, 1280}, {1440, 2560}, 2, true, {{1440, 2560}, 2, false, 2}},
        {"mode unknown", {1280, 720}, {0, 0}, 2, true, {{2560, 1440}, 2, false, 2}},
        {"given less than its output", {1280, 690}, {2560, 1440}, 2, true, {{2560, 1380}, 2, false, 2}},
        {"a small output keeps its least screen", {400, 300}, {800, 600}, 2, true, {{800, 600}, 2, false, 1}},
    };
    // Streaming c.what names the failing row. With device {0, 0}, the expected size is the logical
    // size times the output scale, so 1280 x 2 gives 2560.
    for (const Case& c : cases)
        EXPECT_EQ(surface_scale(c.logical, c.device, c.output_scale, c.viewporter), c.expected) << c.what;
}

}  // namespace
}  // namespace kestro::wl
