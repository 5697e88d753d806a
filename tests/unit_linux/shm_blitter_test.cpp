// SPDX-License-Identifier: MIT
#include "runtime/wayland/shm_blitter.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "runtime/common/assets.h"

namespace kestro::wl {
namespace {

// Colours are packed as 32-bit words with the alpha in the top byte; kOld is the value every
// target pixel starts with, so a pixel still equal to it was never written.
constexpr std::uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kOld = 0x12345678;

// A 2 x 1 picture: an opaque red pixel and a green one at the given alpha.
rt::DecodedPicture picture(std::uint8_t green_alpha) {
    // Bytes run four per pixel, red, green, blue, alpha: the first pixel is the opaque red that
    // must come out as kRed.
    rt::Pixels p{2, 1, {255, 0, 0, 255, 0, 255, 0, green_alpha}};
    return rt::DecodedPicture(std::move(p), "test");
}

struct Target {
    // Each row holds 8 words but only 6 are drawn, so columns 6 and 7 of every row are padding a
    // blit or fill must never touch.
    static constexpr int kWidth = 6, kHeight = 4, kStride = 8;   // rows longer than drawn
    std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(kStride * kHeight, kOld);
    // Rows are kStride words apart: (2, 1) is word 1 * 8 + 2 = 10.
    std::uint32_t at(int x, int y) const { return pixels[std::size_t(y * kStride + x)]; }
    PixelTarget target() { return {pixels.data(), kWidth, kHeight, kStride}; }
};

TEST(ShmBlitter, EnlargesNearestNeighbourAndSkipsClearPixels) {
    // Alpha 127 and 128 sit on either side of where the expected row changes: below 128 the green
    // pixel is skipped, from 128 up it is drawn as opaque kGreen.
    for (const std::uint8_t alpha : {std::uint8_t(127), std::uint8_t(128)}) {
        Target t;
        ShmBlitter b;
        b.set_scale(2);
        b.set_target(t.target());
        const auto pic = picture(alpha);
        // At scale 2 the rectangle at (1, 1), 2 by 1, covers target rows 2 and 3 and columns 2 to
        // 5, each picture pixel a 2 by 2 block.
        b.blit(pic, {1, 1, 2, 1}, {1, 1, 2, 1});
        const std::uint32_t green = alpha >= 128 ? kGreen : kOld;
        const std::array<std::uint32_t, 6> row = {kOld, kOld, kRed, kRed, green, green};
        for (int y = 2; y < 4; ++y)
            for (int x = 0; x < 6; ++x) EXPECT_EQ(t.at(x, y), row[std::size_t(x)]) << x << "," << y << " alpha " << int(alpha);
        for (int x = 0; x < 6; ++x) EXPECT_EQ(t.at(x, 1), kOld);
    }
}

TEST(ShmBlitter, ClipsToTheTargetAndLeavesThePaddingAlone) {
    Target t;
    ShmBlitter b;
    b.set_scale(2);
    b.set_target(t.target());
    const auto pic = picture(255);
    // Half of it beyond the right edge, half above the top.
    b.blit(pic, {2, -1, 2, 1}, {2, -1, 2, 1});
    // At scale 2 this spans x -2 to 17 and y 2 to 3; only columns 0 to 5 of those rows may turn
    // kBlue.
    b.fill(std::array{rt::PixelRect{-1, 1, 10, 1}}, {0, 0, 255});
    for (int x = 0; x < 6; ++x) {
        EXPECT_EQ(t.at(x, 0), kOld);
        EXPECT_EQ(t.at(x, 2), kBlue);
        EXPECT_EQ(t.at(x, 3), kBlue);
    }
    for (int y = 0; y < Target::kHeight; ++y)
        for (int x = Target::kWidth; x < Target::kStride; ++x) EXPECT_EQ(t.at(x, y), kOld) << "padding at " << x;
}

TEST(ShmBlitter, ARescaleEnlargesAgain) {
    Target t;
    ShmBlitter b;
    b.set_target(t.target());
    const auto pic = picture(255);
    b.blit(pic, {0, 0, 2, 1}, {0, 0, 2, 1});   // enlarged at 1
    b.set_scale(2);
    b.blit(pic, {0, 0, 2, 1}, {0, 0, 2, 1});
    // At scale 1 nothing reaches row 1, so red at (1, 1) and green at (2, 1) show the second blit
    // drawn at scale 2.
    EXPECT_EQ(t.at(1, 1), kRed);
    EXPECT_EQ(t.at(2, 1), kGreen);
}

}  // namespace
}  // namespace kestro::wl
