// SPDX-License-Identifier: MIT
// On a screen of twice the density (Xft.dpi: 192 in the server's resource
// database, as desktops set it) everything is drawn twice as large: the
// pictures with each of their pixels a crisp 2x2 block, and the dialog, its
// text and controls, and an absurd density is held to what the monitor
// holds. What the blitter draws (the banner and every frame) is
// checked pixel for pixel in blitter_scale_test.cpp; here one look at the
// running saver, once it shows the state the check is about: the figure
// whole. (The banner shows for 1.7 s in every 64: a look on a loaded machine
// can take longer than that, so it is no state to wait for.)
#include <gtest/gtest.h>

#include <set>

#include "runtime/common/assets.h"
#include "tests/e2e_linux/harness.h"
#include "tests/e2e_linux/scenarios.h"

namespace kestro::e2e {
namespace {

const int kScale = scenarios::number("scale", "factor");
const Box kDialogArea = scenarios::box("dialog", "area");     // at 96 DPI
const Box kLargestFrame = scenarios::box("saver", "largest_frame");   // in picture pixels
const double kLookCap = scenarios::number("caps", "look_seconds");
const double kWindowCap = scenarios::number("caps", "window_seconds");

// How many rows of the picture hold a pixel that is not black.
int lit_rows(const rt::Pixels& p) {
    int first = p.height, last = -1;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const std::size_t at = (std::size_t(y) * std::size_t(p.width) + std::size_t(x)) * 4;
            if (p.rgba[at] || p.rgba[at + 1] || p.rgba[at + 2]) {
                first = std::min(first, y);
                last = std::max(last, y);
            }
        }
    return last < 0 ? 0 : last - first + 1;
}

// Whether every aligned block of scale x scale pixels is one colour.
bool in_blocks(const Image& image, int scale) {
    for (int y = 0; y + scale <= image.height; y += scale)
        for (int x = 0; x + scale <= image.width; x += scale)
            for (int dy = 0; dy < scale; ++dy)
                for (int dx = 0; dx < scale; ++dx)
                    if (!std::equal(image.at(x, y), image.at(x, y) + 3, image.at(x + dx, y + dy))) return false;
    return true;
}

// The lit heights of the figure's frames.
std::set<int> frame_heights() {
    std::set<int> heights;
    const std::string frames = scenarios::text("saver", "frame_pictures");
    for (std::string_view name : rt::asset_names())
        if (name.starts_with(frames) && name.ends_with(".bmp")) heights.insert(lit_rows(rt::decode_asset(name)));
    return heights;
}

class ScaleTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string dpi = "Xft.dpi: " + scenarios::text("scale", "dpi");
        ASSERT_EQ(x_.run({"sh", "-c", "echo '" + dpi + "' | xrdb -merge"}), 0);
    }
    Image shot(const std::string& name) { return x_.screenshot(dir_.path() + "/" + name + ".png"); }

    TempDir dir_;
    Xvfb x_{1024, 768};
};

// A look shows the figure whole when what is lit lies a frame's size (enlarged)
// away from every edge: no part of the frame's picture can then be cut off. A
// figure cut at an edge, or none at all (a row's end lies beyond the screen's
// edge at this scale), shows nothing the check is about.
bool whole_figure(const Image& s, const Box& lit) {
    const int w = kScale * kLargestFrame.w, h = kScale * kLargestFrame.h;
    return !lit.empty() && lit.w <= w && lit.h <= h && lit.x >= w && lit.y >= h && lit.x + lit.w <= s.width - w &&
           lit.y + lit.h <= s.height - h;
}

TEST_F(ScaleTest, FigureTwiceItsHeightInCrispBlocks) {
    Process saver = start_kestro(x_, {"/s"}, dir_.path());
    ASSERT_TRUE(x_.wait_for_windows(1, kWindowCap)) << "no saver window";
    EXPECT_EQ(x_.viewable_windows().front().outer, (Box{0, 0, 1024, 768})) << "the monitor, to the last pixel";

    Box figure;
    Image look;
    const bool seen = eventually(kLookCap, [&] {
        look = shot("look");
        figure = non_black_box(look);
        return whole_figure(look, figure);
    });
    ASSERT_TRUE(seen) << "the figure never showed whole";
    EXPECT_TRUE(in_blocks(look, kScale)) << "a picture pixel is not a 2x2 block";
    const std::set<int> heights = frame_heights();
    EXPECT_TRUE(heights.contains(figure.h / kScale) && figure.h % kScale == 0)
        << "the figure is " << figure.h << " pixels high, not twice a frame's height";
}

TEST_F(ScaleTest, DialogIsTwiceItsSize) {
    Process dialog = start_kestro(x_, {"/c"}, dir_.path());
    ASSERT_TRUE(x_.wait_for_windows(1, kWindowCap)) << "no dialog";
    const Box doubled{kScale * kDialogArea.x, kScale * kDialogArea.y, kScale * kDialogArea.w,
                      kScale * kDialogArea.h};
    EXPECT_EQ(x_.viewable_windows().front().outer, doubled);
    // Its picture in blocks; the text and the controls are drawn at twice the size.
    ASSERT_TRUE(eventually(kLookCap, [&] { return !non_black_box(shot("dialog"), doubled).empty(); }));
    const Image s = shot("dialog");
    const Box picture_area{doubled.x + 30, doubled.y + 300, 80, 120};   // around its picture, below the frame
    const Box figure = non_black_box(s, picture_area);
    EXPECT_GT(figure.h, kLargestFrame.h) << "the dialog's picture is not enlarged";
}

// A density out of all proportion to the monitor (a mistyped Xft.dpi) gives
// the largest scale at which the screen still holds the least screen, 320x360
// logical pixels: on 1024x768, twice. The dialog, Okay button and all, stays
// on the monitor.
TEST(AbsurdDensityTest, TheDialogStaysOnTheMonitor) {
    TempDir dir;
    Xvfb x(1024, 768);
    ASSERT_EQ(x.run({"sh", "-c", "echo 'Xft.dpi: 9999' | xrdb -merge"}), 0);
    Process dialog = start_kestro(x, {"/c"}, dir.path());
    ASSERT_TRUE(x.wait_for_windows(1, kWindowCap)) << "no dialog";
    const Box doubled{kScale * kDialogArea.x, kScale * kDialogArea.y, kScale * kDialogArea.w,
                      kScale * kDialogArea.h};
    EXPECT_EQ(x.viewable_windows().front().outer, doubled);
}

}  // namespace
}  // namespace kestro::e2e
