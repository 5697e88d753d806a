// SPDX-License-Identifier: MIT
// Where the covers go, layout by layout: never over any pixel of the primary
// monitor, and over every pixel of the others that the primary does not show;
// and the covers following the monitors as they change.
#include "runtime/common/cover_areas.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "runtime/common/covers.h"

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

// The covers as a binding would hold them: live windows by handle.
struct FakeScreen {
    std::map<int, PixelRect> live;
    int next = 1, made = 0, moved = 0, dropped = 0;
    int refuse_after = -1;   // makes this many more, then none; -1: never refuses

    void follow(Covers<int>& covers, const std::vector<PixelRect>& monitors) {
        covers.follow(
            monitors,
            [this](const PixelRect& area) -> std::optional<int> {
                if (refuse_after == 0) return std::nullopt;
                if (refuse_after > 0) --refuse_after;
                ++made;
                live[next] = area;
                return next++;
            },
            [this](int cover, const PixelRect& area) {
                ASSERT_TRUE(live.count(cover)) << "moved a cover that is gone";
                ++moved;
                live[cover] = area;
            },
            [this](int cover) {
                ASSERT_TRUE(live.count(cover)) << "dropped a cover twice";
                ++dropped;
                live.erase(cover);
            });
    }
};

std::vector<PixelRect> live_areas(const FakeScreen& screen, const Covers<int>& covers) {
    std::vector<PixelRect> areas;
    for (int c : covers.shown()) areas.push_back(screen.live.at(c));
    return areas;
}

// Monitors come and go; the covers follow, each window reused while it is needed.
TEST(Covers, FollowTheMonitorsReusingTheWindowsShown) {
    const PixelRect primary{0, 0, 1024, 768};
    struct Step {
        const char* name;
        std::vector<PixelRect> monitors;
        int made, moved, dropped;   // in this step
    };
    const Step steps[] = {
        {"alone", {primary}, 0, 0, 0},
        {"a second monitor", {primary, {1024, 0, 800, 600}}, 1, 0, 0},
        {"a larger one around the primary", {{512, 384, 1024, 768}, {0, 0, 2048, 1536}}, 3, 1, 0},
        {"the same again", {{512, 384, 1024, 768}, {0, 0, 2048, 1536}}, 0, 4, 0},
        {"back to side by side", {primary, {1024, 0, 800, 600}}, 0, 1, 3},
        {"cloned", {primary, primary}, 0, 0, 1},
        {"gone", {}, 0, 0, 0},
    };
    FakeScreen screen;
    Covers<int> covers;
    for (const Step& s : steps) {
        const FakeScreen before = screen;
        screen.follow(covers, s.monitors);
        EXPECT_EQ(live_areas(screen, covers), cover_areas(s.monitors)) << s.name;
        EXPECT_EQ(screen.live.size(), covers.shown().size()) << s.name << ": a cover left behind";
        EXPECT_EQ(screen.made - before.made, s.made) << s.name;
        EXPECT_EQ(screen.moved - before.moved, s.moved) << s.name;
        EXPECT_EQ(screen.dropped - before.dropped, s.dropped) << s.name;
    }
}

// A cover the platform could not make leaves the rest bare until the next change,
// and nothing is lost or shown twice meanwhile.
TEST(Covers, AnAreaLeftBareIsCoveredAtTheNextChange) {
    const std::vector<PixelRect> around = {{512, 384, 1024, 768}, {0, 0, 2048, 1536}};
    FakeScreen screen;
    Covers<int> covers;
    screen.refuse_after = 1;
    screen.follow(covers, around);
    EXPECT_EQ(live_areas(screen, covers), std::vector<PixelRect>{cover_areas(around).front()});

    screen.refuse_after = -1;
    screen.follow(covers, around);
    EXPECT_EQ(live_areas(screen, covers), cover_areas(around));
    EXPECT_EQ(screen.made, 4);
}

}  // namespace
}  // namespace kestro::rt
