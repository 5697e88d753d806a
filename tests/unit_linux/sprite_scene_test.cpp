// SPDX-License-Identifier: MIT
// What the FLTK binding redraws after sprites change: each changed sprite's old
// and new rectangles, nothing for what did not change or cannot be seen.
#include <gtest/gtest.h>

#include "runtime/fltk/fltk_picture.h"
#include "runtime/fltk/sprite_scene.h"

namespace kestro::fltk {
namespace {

std::shared_ptr<FltkPicture> solid(int w, int h, std::uint8_t alpha) {
    rt::Pixels p{w, h, std::vector<std::uint8_t>(std::size_t(w * h) * 4, 200)};
    for (std::size_t i = 3; i < p.rgba.size(); i += 4) p.rgba[i] = alpha;
    return std::make_shared<FltkPicture>(p, "test");
}

class SceneTest : public ::testing::Test {
protected:
    SceneTest() : sprites_(2), scene_(sprites_, {0, 1}) {
        for (rt::Sprite& s : sprites_) {
            s.set_picture(solid(10, 8, 255));
            s.set_visible(true);
        }
        sprites_[1].set_left(300);
        scene_.take_changes();   // as first drawn
    }
    std::vector<rt::Sprite> sprites_;
    SpriteScene scene_;
};

TEST_F(SceneTest, OnlyChangesAreRedrawn) {
    EXPECT_TRUE(scene_.take_changes().empty()) << "nothing changed";

    sprites_[0].set_left(60);   // 4 pixels on
    EXPECT_EQ(scene_.take_changes(), (std::vector<PixelRect>{{0, 0, 10, 8}, {4, 0, 10, 8}}));

    sprites_[1].set_picture(solid(6, 8, 255));   // same place, narrower picture
    EXPECT_EQ(scene_.take_changes(), (std::vector<PixelRect>{{20, 0, 10, 8}, {20, 0, 6, 8}}));

    sprites_[0].set_visible(false);
    EXPECT_EQ(scene_.take_changes(), (std::vector<PixelRect>{{4, 0, 10, 8}}));
    sprites_[0].set_left(600);   // moving while hidden shows nothing
    EXPECT_TRUE(scene_.take_changes().empty());
}

TEST_F(SceneTest, PicturesThatShowNothingAreNeitherDrawnNorRedrawn) {
    sprites_[0].set_picture(solid(32, 32, 0));   // the blank pointer image
    EXPECT_EQ(scene_.take_changes(), (std::vector<PixelRect>{{0, 0, 10, 8}}));
    sprites_[0].set_left(150);
    EXPECT_TRUE(scene_.take_changes().empty());
    EXPECT_EQ(scene_.opaque_rects(), (std::vector<PixelRect>{{20, 0, 10, 8}}));
}

TEST(TwipsToPixels, HalfPixelsRoundUpwardsOnEitherSide) {
    EXPECT_EQ(to_pixels(4387.5f), 293);   // 292.5 pixels, centring on a 640-pixel screen
    EXPECT_EQ(to_pixels(4380.f), 292);
    EXPECT_EQ(to_pixels(-7.5f), 0);       // -0.5 pixels
    EXPECT_EQ(to_pixels(-60.f), -4);
}

}  // namespace
}  // namespace kestro::fltk
