// SPDX-License-Identifier: MIT
// On a screen of twice the density (Xft.dpi: 192 in the server's resource
// database, as desktops set it) everything is drawn twice as large: the
// pictures with each of their pixels a crisp 2x2 block, and the dialog, its
// text and controls. An absurd density is held to what the monitor holds.
#include <gtest/gtest.h>

#include "runtime/common/assets.h"
#include "tests/e2e_linux/harness.h"

namespace kestro::e2e {
namespace {

constexpr int kScale = 2;
constexpr Box kDialogArea{62, 132, 253, 224};   // the dialog's working area at 96 DPI
constexpr int kTallestFrame = 53;                // in picture pixels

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

class ScaleTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(x_.run({"sh", "-c", "echo 'Xft.dpi: 192' | xrdb -merge"}), 0);
    }
    Image shot(const std::string& name) { return x_.screenshot(dir_.path() + "/" + name + ".png"); }

    TempDir dir_;
    Xvfb x_{1024, 768};
};

TEST_F(ScaleTest, FigureAndBannerTwiceTheirHeightInCrispBlocks) {
    Process saver = start_kestro(x_, {"/s"}, dir_.path());
    ASSERT_TRUE(x_.wait_for_windows(1, 10)) << "no saver window";
    EXPECT_EQ(x_.viewable_windows().front().outer, (Box{0, 0, 1024, 768})) << "the monitor, to the last pixel";

    const int banner = kScale * lit_rows(rt::decode_asset("banner.bmp"));
    bool banner_seen = false, figure_seen = false;
    for (int look = 0; look < 200 && !(banner_seen && figure_seen); ++look) {
        const Image s = shot("look");
        ASSERT_TRUE(in_blocks(s, kScale)) << "a picture pixel is not a 2x2 block, look " << look;
        const Box lit = non_black_box(s);
        banner_seen = banner_seen || lit.h == banner;
        // After the banner: the figure alone, taller than any frame at 96 DPI.
        // (Between the banner's leaving and the figure's first row, nothing may show.)
        if (banner_seen && !lit.empty() && lit.h <= kScale * kTallestFrame) {
            EXPECT_GT(lit.h, kTallestFrame) << "the figure is not enlarged, look " << look;
            figure_seen = true;
        }
    }
    EXPECT_TRUE(banner_seen) << "the banner never showed " << banner << " pixels high";
    EXPECT_TRUE(figure_seen) << "the figure never showed alone";
}

TEST_F(ScaleTest, DialogIsTwiceItsSize) {
    Process dialog = start_kestro(x_, {"/c"}, dir_.path());
    ASSERT_TRUE(x_.wait_for_windows(1, 10)) << "no dialog";
    const Box doubled{kScale * kDialogArea.x, kScale * kDialogArea.y, kScale * kDialogArea.w,
                      kScale * kDialogArea.h};
    EXPECT_EQ(x_.viewable_windows().front().outer, doubled);
    // Its picture in blocks; the text and the controls are drawn at twice the size.
    ASSERT_TRUE(eventually(5, [&] { return !non_black_box(shot("dialog"), doubled).empty(); }));
    const Image s = shot("dialog");
    const Box picture_area{doubled.x + 30, doubled.y + 300, 80, 120};   // around its picture, below the frame
    const Box figure = non_black_box(s, picture_area);
    EXPECT_GT(figure.h, kTallestFrame) << "the dialog's picture is not enlarged";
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
    ASSERT_TRUE(x.wait_for_windows(1, 10)) << "no dialog";
    const Box doubled{kScale * kDialogArea.x, kScale * kDialogArea.y, kScale * kDialogArea.w,
                      kScale * kDialogArea.h};
    EXPECT_EQ(x.viewable_windows().front().outer, doubled);
}

}  // namespace
}  // namespace kestro::e2e
