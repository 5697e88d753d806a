// SPDX-License-Identifier: MIT
// What every binding repaints after sprites change, and in what order: the
// change tracker and the bottom-up drawing over a blitter that records its calls.
#include "runtime/common/sprite_scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "allocation_count.h"
#include "runtime/common/assets.h"

namespace kestro::rt {
namespace {

PictureRef solid(int w, int h, std::uint8_t alpha, const char* name) {
    Pixels p{w, h, std::vector<std::uint8_t>(std::size_t(w * h) * 4, 200)};
    for (std::size_t i = 3; i < p.rgba.size(); i += 4) p.rgba[i] = alpha;
    return std::make_shared<DecodedPicture>(p, name);
}

std::string text(const PixelRect& r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" + std::to_string(r.h);
}

// Writes down what it is asked to draw, one line a call.
class RecordingBlitter final : public Blitter {
public:
    void fill(std::span<const PixelRect> rects, Color) override {
        std::string line = "fill";
        for (const PixelRect& r : rects) line += " " + text(r);
        calls.push_back(line);
    }
    void blit(const Picture& p, const PixelRect& at, const PixelRect& part) override {
        calls.push_back("blit " + p.origin() + " at " + text(at) + " part " + text(part));
    }
    std::vector<std::string> calls;
};

class SceneTest : public ::testing::Test {
protected:
    // Topmost first: an opaque 10x8 figure at the origin, a half-clear 6x6
    // picture beneath it 20 pixels on, and the blank pointer image.
    SceneTest() : sprites_(3), scene_(sprites_, {0, 1, 2}, {}) {
        sprites_[0].set_picture(solid(10, 8, 255, "figure"));
        sprites_[1].set_picture(solid(6, 6, 128, "glass"));
        sprites_[1].set_left(300);
        sprites_[2].set_picture(solid(32, 32, 0, "blank"));
        for (Sprite& s : sprites_) s.set_visible(true);
        scene_.take_changes();   // as first drawn
    }
    std::vector<std::string> draw_changes() {
        RecordingBlitter b;
        scene_.draw_changes(b);
        return b.calls;
    }
    std::vector<Sprite> sprites_;
    SpriteScene scene_;
};

TEST_F(SceneTest, AStepPaintsTheUncoveredStripAndTheSpriteOnly) {
    EXPECT_TRUE(draw_changes().empty()) << "nothing changed";
    sprites_[0].set_left(60);   // 4 pixels on
    EXPECT_EQ(draw_changes(), (std::vector<std::string>{"fill 0,0 4x8", "blit figure at 4,0 10x8 part 4,0 10x8"}));
    sprites_[0].set_picture(solid(10, 8, 255, "next frame"));   // same place, the next frame
    EXPECT_EQ(draw_changes(), (std::vector<std::string>{"blit next frame at 4,0 10x8 part 4,0 10x8"}));
}

TEST_F(SceneTest, WhatChangedIsRepainted) {
    struct Case {
        const char* change;
        void (*apply)(std::vector<Sprite>&);
        std::vector<PixelRect> repainted;
    };
    const Case cases[] = {
        {"a narrower picture at the same place", [](auto& s) { s[1].set_picture(solid(4, 6, 255, "x")); },
         {{20, 0, 6, 6}}},
        {"hidden", [](auto& s) { s[0].set_visible(false); }, {{0, 0, 10, 8}}},
        {"moved while hidden", [](auto& s) { s[0].set_left(600); }, {}},
        {"shown far away", [](auto& s) { s[0].set_visible(true); }, {{40, 0, 10, 8}}},
        {"moved far: two places", [](auto& s) { s[0].set_top(1500); }, {{40, 0, 10, 8}, {40, 100, 10, 8}}},
        {"a blank picture moved", [](auto& s) { s[2].set_left(150); }, {}},
        {"a picture swapped for a blank one", [](auto& s) { s[1].set_picture(solid(4, 6, 0, "y")); },
         {{20, 0, 4, 6}}},
    };
    for (const Case& c : cases) {
        c.apply(sprites_);
        EXPECT_EQ(scene_.take_changes(), c.repainted) << c.change;
    }
}

TEST_F(SceneTest, AnAreaIsPaintedBottomUpWithTheBackgroundOnlyWhereNoOpaqueSpriteCovers) {
    sprites_[0].set_left(285);   // over the half-clear picture, one pixel to its left
    sprites_[0].set_top(30);     // two pixels down
    RecordingBlitter b;
    scene_.draw(b, {18, 0, 12, 12});
    EXPECT_EQ(b.calls, (std::vector<std::string>{
                           "fill 18,0 12x2 18,10 12x2 18,2 1x8 29,2 1x8",
                           "blit glass at 20,0 6x6 part 20,0 6x6",
                           "blit figure at 19,2 10x8 part 19,2 10x8",
                       }));
}

TEST_F(SceneTest, DamageIsRepaintedWhateverTheSpritesDo) {
    scene_.damage({0, 0, 5, 5});
    scene_.damage({2, 0, 5, 5});     // mostly the same pixels: painted as one
    scene_.damage({30, 30, 5, 5});
    scene_.damage({33, 33, 5, 5});   // joined, more would be painted than apart
    EXPECT_EQ(scene_.take_changes(), (std::vector<PixelRect>{{0, 0, 7, 5}, {30, 30, 5, 5}, {33, 33, 5, 5}}));
    EXPECT_TRUE(scene_.take_changes().empty());
}

TEST_F(SceneTest, StepsAllocateNothing) {
    struct Silent final : Blitter {
        void fill(std::span<const PixelRect>, Color) override {}
        void blit(const Picture&, const PixelRect&, const PixelRect&) override {}
    } silent;
    const long before = allocations_made();
    for (int i = 0; i < 100; ++i) {
        sprites_[0].set_left(sprites_[0].left() + 60);
        sprites_[1].set_top(i % 2 ? 0 : 1500);   // far apart: two places
        scene_.damage({0, 0, 1, 1});
        scene_.draw_changes(silent);
    }
    EXPECT_EQ(allocations_made() - before, 0);
}

TEST(Pixels, TwipsPointsAndScaledRectangles) {
    EXPECT_EQ(to_pixels(4387.5f), 293);   // 292.5 pixels, centring on a 640-pixel screen
    EXPECT_EQ(to_pixels(4380.f), 292);
    EXPECT_EQ(to_pixels(-7.5f), 0);       // -0.5 pixels: half pixels round upwards on either side
    EXPECT_EQ(to_pixels(-60.f), -4);
    EXPECT_EQ(points_to_pixels(13.5f), 18);
    EXPECT_EQ(points_to_pixels(8.25f), 11);
    EXPECT_EQ(scaled({3, -2, 5, 4}, 2), (PixelRect{6, -4, 10, 8}));
    // Device pixels 3..8 and -3..0 at scale 2: logical pixels 1..4 and -2..0.
    EXPECT_EQ(covering({3, -3, 6, 3}, 2), (PixelRect{1, -2, 4, 2}));
    EXPECT_EQ(intersection({0, 0, 4, 4}, {4, 0, 4, 4}), PixelRect{}) << "touching edges share no pixel";
    EXPECT_EQ(bounds({}, {1, 1, 2, 2}), (PixelRect{1, 1, 2, 2}));
}

TEST(Pixels, CoverageIsKnownFromTheAlphaChannel) {
    EXPECT_TRUE(solid(2, 2, 255, "")->opaque());
    EXPECT_TRUE(solid(2, 2, 0, "")->blank());
    const PictureRef half = solid(2, 2, 100, "");
    EXPECT_FALSE(half->opaque() || half->blank());
    Pixels mixed{2, 1, {0, 0, 0, 0, 9, 9, 9, 255}};
    EXPECT_EQ(coverage(mixed), Coverage::partial);
    // The pictures the program ships: the blank pointer image shows nothing, the banner hides what it covers.
    EXPECT_TRUE(decode_picture("blank.cur", "Image4")->blank());
    EXPECT_TRUE(decode_picture("banner.bmp", "Image1")->opaque());
}

}  // namespace
}  // namespace kestro::rt
