// SPDX-License-Identifier: MIT
// What the X binding draws at twice the density, pixel for pixel, on a fixed
// scene: every picture of the saver as a sprite of a SpriteScene, drawn by the
// XBlitter at scale 2 into a pixmap of a private Xvfb and read back. Each
// picture pixel must be a 2x2 block of its colour where it is opaque, the
// background where it is clear, and nothing drawn around it; a step then
// paints the strip it uncovered back to the background. No timing is
// involved: the scene is drawn once and read after a round trip.
#include <gtest/gtest.h>
#include <X11/Xutil.h>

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

// One picture as the only sprite of a scene drawn by the blitter at the
// scale of twice the density, into a pixmap.
class Scene {
public:
    Scene(Display* display, const std::string& picture, int scale)
        : display_(display), scale_(scale), picture_(rt::decode_picture(picture, picture)),
          width_(kLeft + 4 + picture_->width_px() + kMargin), height_(kTop + picture_->height_px() + kMargin) {
        target_ = XCreatePixmap(display_, DefaultRootWindow(display_), unsigned(width_ * scale_),
                                unsigned(height_ * scale_), 24);
        blitter_.emplace(display_, target_, DefaultVisual(display_, DefaultScreen(display_)), 24);
        blitter_->set_scale(scale_);
        sprites_[0].set_picture(picture_);
        sprites_[0].set_visible(true);
        move_to(kLeft);
        scene_.damage({0, 0, width_, height_});   // as a window's first exposure
    }
    ~Scene() {
        blitter_.reset();
        XFreePixmap(display_, target_);
    }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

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
        int n = 0;
        for (int y = 0; y < height_ * scale_; ++y)
            for (int x = 0; x < width_ * scale_; ++x) {
                const int px = x / scale_ - left_, py = y / scale_ - kTop;
                rt::Color want = kBack;
                if (px >= 0 && py >= 0 && px < p.width && py < p.height) {
                    const std::uint8_t* c = &p.rgba[(std::size_t(py) * std::size_t(p.width) + std::size_t(px)) * 4];
                    if (c[3] >= 128) want = {c[0], c[1], c[2]};
                }
                const unsigned long expected = static_cast<unsigned long>(want.r) << 16 |
                                               static_cast<unsigned long>(want.g) << 8 | want.b;
                if (XGetPixel(image, x, y) == expected) continue;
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
        Scene scene(x.display(), name, scale);
        std::string first;
        scene.draw();
        EXPECT_EQ(scene.differing(first), 0) << "first drawn; the first at device pixel " << first;
        scene.move_to(kLeft + 4);   // one step of a run: four pixels on
        scene.draw();
        EXPECT_EQ(scene.differing(first), 0) << "after a step; the first at device pixel " << first;
    }
}

}  // namespace
}  // namespace kestro::e2e
