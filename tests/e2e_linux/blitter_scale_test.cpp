// SPDX-License-Identifier: MIT
// What the X binding draws at twice the density, pixel for pixel, on a fixed
// scene: every picture of the saver as a sprite of a SpriteScene, drawn by the
// XBlitter at scale 2 into a pixmap of a private Xvfb and read back. Each
// picture pixel must be a 2x2 block of its colour where it is opaque, the
// background where it is clear, and nothing drawn around it; a step then
// paints the strip it uncovered back to the background. The same holds on a
// server of 16 bits a pixel, and at a scale that changed after the pictures
// were first drawn (their pixels were let go and are decoded again). No
// timing is involved: the scene is drawn once and read after a round trip.
#include <gtest/gtest.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <bit>
#include <string>
#include <vector>

#include "runtime/common/assets.h"
#include "runtime/common/sprite_scene.h"
#include "runtime/x11/xlib/x_blitter.h"
#include "tests/e2e_linux/harness.h"
#include "tests/e2e_linux/scenarios.h"

namespace kestro::e2e {
namespace {

constexpr int kLeft = 5, kTop = 7;   // where the sprite starts, in logical pixels
constexpr int kMargin = 9;           // of background right of and below the sprite after its step
constexpr rt::Color kBack{0, 0, 0};

// The pictures the saver shows: the banner and every frame of the figure.
std::vector<std::string> saver_pictures() {
    std::vector<std::string> names{scenarios::text("saver", "banner_picture")};
    const std::string frames = scenarios::text("saver", "frame_pictures");
    for (std::string_view name : rt::asset_names())
        if (name.starts_with(frames) && name.ends_with(".bmp")) names.emplace_back(name);
    return names;
}

// A colour as a TrueColor visual holds it: each channel's top bits in its mask.
unsigned long pixel_of(rt::Color c, const Visual& visual) {
    const auto place = [](std::uint8_t value, unsigned long mask) {
        return static_cast<unsigned long>(value) >> (8 - std::popcount(mask)) << std::countr_zero(mask);
    };
    return place(c.r, visual.red_mask) | place(c.g, visual.green_mask) | place(c.b, visual.blue_mask);
}

// One picture as the only sprite of a scene drawn by the blitter at the
// scale of twice the density, into a pixmap.
class Scene {
public:
    // Drawn at `scale`, into a pixmap large enough for `largest`.
    Scene(Display* display, const std::string& picture, int scale, int largest)
        : display_(display), picture_(rt::decode_picture(picture, picture)),
          width_(kLeft + 4 + picture_->width_px() + kMargin), height_(kTop + picture_->height_px() + kMargin) {
        const int screen = DefaultScreen(display_);
        const int depth = DefaultDepth(display_, screen);
        target_ = XCreatePixmap(display_, DefaultRootWindow(display_), unsigned(width_ * largest),
                                unsigned(height_ * largest), unsigned(depth));
        blitter_.emplace(display_, target_, DefaultVisual(display_, screen), depth);
        sprites_[0].set_picture(picture_);
        sprites_[0].set_visible(true);
        move_to(kLeft);
        rescale(scale);
    }
    ~Scene() {
        blitter_.reset();
        XFreePixmap(display_, target_);
    }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Draws from now on at this scale, all of the scene to be painted (as a
    // window's first exposure, and its repaint after a change of scale).
    void rescale(int scale) {
        scale_ = scale;
        blitter_->set_scale(scale_);
        scene_.damage({0, 0, width_, height_});
    }
    void draw() { scene_.draw_changes(*blitter_); }
    void move_to(int left) {
        sprites_[0].set_left(rt::Twips(left * rt::kTwipsPerPixel));
        sprites_[0].set_top(rt::Twips(kTop * rt::kTwipsPerPixel));
        left_ = left;
    }

    // How many device pixels of the pixmap differ from the picture enlarged
    // `scale` times at its place over the background; `first` names the first.
    int differing(std::string& first) const {
        XImage* image = XGetImage(display_, target_, 0, 0, unsigned(width_ * scale_), unsigned(height_ * scale_),
                                  AllPlanes, ZPixmap);
        const rt::Pixels& p = picture_->pixels();
        const Visual& visual = *DefaultVisual(display_, DefaultScreen(display_));
        int n = 0;
        for (int y = 0; y < height_ * scale_; ++y)
            for (int x = 0; x < width_ * scale_; ++x) {
                const int px = x / scale_ - left_, py = y / scale_ - kTop;
                rt::Color want = kBack;
                if (px >= 0 && py >= 0 && px < p.width && py < p.height) {
                    const std::uint8_t* c = &p.rgba[(std::size_t(py) * std::size_t(p.width) + std::size_t(px)) * 4];
                    if (c[3] >= 128) want = {c[0], c[1], c[2]};
                }
                if (XGetPixel(image, x, y) == pixel_of(want, visual)) continue;
                if (n++ == 0) first = std::to_string(x) + "," + std::to_string(y);
            }
        XDestroyImage(image);
        return n;
    }

private:
    Display* display_;
    int scale_;
    std::shared_ptr<const rt::DecodedPicture> picture_;
    int width_, height_;   // of the scene, in logical pixels
    Pixmap target_ = None;
    std::optional<fltk::XBlitter> blitter_;
    std::vector<rt::Sprite> sprites_ = std::vector<rt::Sprite>(1);
    rt::SpriteScene scene_{sprites_, {0}, kBack};
    int left_ = 0;
};

TEST(BlitterScaleTest, EachPicturePixelIsABlockOfItsColourAndAStepPaintsTheStripBack) {
    const int scale = scenarios::number("scale", "factor");
    ASSERT_GT(scale, 1);
    Xvfb x(64, 64);   // pixmaps only: the screen's size does not matter
    ASSERT_EQ(DefaultDepth(x.display(), DefaultScreen(x.display())), 24);
    for (const std::string& name : saver_pictures()) {
        SCOPED_TRACE(name);
        Scene scene(x.display(), name, scale, scale);
        std::string first;
        scene.draw();
        EXPECT_EQ(scene.differing(first), 0) << "first drawn; the first at device pixel " << first;
        scene.move_to(kLeft + 4);   // one step of a run: four pixels on
        scene.draw();
        EXPECT_EQ(scene.differing(first), 0) << "after a step; the first at device pixel " << first;
    }
}

// The rows converted for a server of 16 bits a pixel, and pictures drawn again
// at a new scale after their pixels were let go on their first upload.
TEST(BlitterScaleTest, PicturesAreTheSameOnASixteenBitServerAndAfterAChangeOfScale) {
    const int scale = scenarios::number("scale", "factor");
    struct Case {
        int depth;
        std::vector<int> scales;   // drawn at each in turn
    };
    for (const Case& c : {Case{16, {1, scale}}, Case{24, {1, scale}}, Case{24, {scale, 1}}}) {
        SCOPED_TRACE("depth " + std::to_string(c.depth) + ", from scale " + std::to_string(c.scales.front()));
        Xvfb x(64, 64, c.depth);
        ASSERT_EQ(DefaultDepth(x.display(), DefaultScreen(x.display())), c.depth);
        for (const std::string& name : saver_pictures()) {
            SCOPED_TRACE(name);
            Scene scene(x.display(), name, c.scales.front(), std::ranges::max(c.scales));
            for (int s : c.scales) {
                scene.rescale(s);
                scene.draw();
                std::string first;
                EXPECT_EQ(scene.differing(first), 0) << "at scale " << s << "; the first at device pixel " << first;
            }
        }
    }
}

}  // namespace
}  // namespace kestro::e2e
