// SPDX-License-Identifier: MIT
#include "runtime/common/display_scale.h"

#include <gtest/gtest.h>

#include <limits>

namespace kestro::rt {
namespace {

TEST(DisplayScale, LargestWholeNumberNotAboveDpiOver96AndAtLeastOne) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const struct {
        double dpi;
        int scale;
    } cases[] = {{96, 1}, {120, 1}, {144, 1}, {191.9, 1}, {192, 2}, {240, 2}, {288, 3}, {384, 4},
                 {0, 1},  {-192, 1}, {nan, 1}, {inf, 1},   {1e9, kMaxScale}};
    for (const auto& c : cases) EXPECT_EQ(scale_for_dpi(c.dpi), c.scale) << "at " << c.dpi << " DPI";
}

}  // namespace
}  // namespace kestro::rt
