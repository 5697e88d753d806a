// SPDX-License-Identifier: MIT
// Where the covers go, layout by layout: never over any pixel of the primary
// monitor, and over every pixel of the others that the primary does not show.
#include "runtime/common/cover_areas.h"

#include <gtest/gtest.h>

namespace kestro::rt {
namespace {

// How many of the covers hold the pixel.
int covers_at(const std::vector<PixelRect>& covers, int x, int y) {
    int n = 0;
    for (const PixelRect& c : covers) n += x >= c.x && x < c.right() && y >= c.y && y < c.bottom();
    return n;
}

bool inside(const PixelRect& r, int x, int y) { return x >= r.x && x < r.right() && y >= r.y && y < r.bottom(); }

struct Layout {
    const char* name;
    std::vector<PixelRect> monitors;       // the primary first
    std::vector<PixelRect> covers;         // as expected, in order
};

TEST(CoverAreas, EveryOtherPixelCoveredOnceAndNoneOfThePrimary) {
    const PixelRect primary{0, 0, 1024, 768};
    const Layout layouts[] = {
        {"alone", {primary}, {}},
        {"side by side", {primary, {1024, 0, 800, 600}}, {{1024, 0, 800, 600}}},
        {"primary on the right", {{800, 0, 1024, 768}, {0, 0, 800, 600}}, {{0, 0, 800, 600}}},
        {"cloned", {primary, primary}, {}},
        {"inside the primary", {primary, {100, 100, 640, 480}}, {}},
        {"projector larger, same corner", {primary, {0, 0, 2048, 1536}},
         {{0, 768, 2048, 768}, {1024, 0, 1024, 768}}},
        {"half over the primary", {primary, {512, 0, 1024, 768}}, {{1024, 0, 512, 768}}},
        {"around the primary", {{512, 384, 1024, 768}, {0, 0, 2048, 1536}},
         {{0, 0, 2048, 384}, {0, 1152, 2048, 384}, {0, 384, 512, 768}, {1536, 384, 512, 768}}},
        {"below and across", {primary, {-100, 700, 1224, 200}},
         {{-100, 768, 1224, 132}, {-100, 700, 100, 68}, {1024, 700, 100, 68}}},
        {"two others, one mirrored", {primary, primary, {1024, 0, 1280, 1024}}, {{1024, 0, 1280, 1024}}},
    };
    for (const Layout& l : layouts) {
        const std::vector<PixelRect> covers = cover_areas(l.monitors);
        EXPECT_EQ(covers, l.covers) << l.name;
        // Every pixel of each monitor, sampled on a grid and at the edges.
        for (std::size_t m = 1; m < l.monitors.size(); ++m) {
            const PixelRect& mon = l.monitors[m];
            for (int y = mon.y; y < mon.bottom(); y += mon.y + mon.h - y > 8 ? 8 : 1)
                for (int x = mon.x; x < mon.right(); x += mon.x + mon.w - x > 8 ? 8 : 1) {
                    const int n = covers_at(covers, x, y);
                    if (inside(l.monitors.front(), x, y))
                        ASSERT_EQ(n, 0) << l.name << ": a cover over the primary at " << x << "," << y;
                    else
                        ASSERT_GE(n, 1) << l.name << ": desktop left at " << x << "," << y;
                }
        }
    }
}

TEST(CoverAreas, NoMonitorsNoCovers) { EXPECT_TRUE(cover_areas({}).empty()); }

}  // namespace
}  // namespace kestro::rt
