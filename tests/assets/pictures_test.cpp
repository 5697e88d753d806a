// SPDX-License-Identifier: MIT
// The banner, the program icon and the blank pointer as stored in assets/, and
// every picture as a binding gets it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "runtime/common/assets.h"
#include "tests/assets/picture_files.h"

namespace kestro::test {
namespace {

Rgb colour_at(const rt::Pixels& p, int x, int y) {
    const std::size_t i = (std::size_t(y) * std::size_t(p.width) + std::size_t(x)) * 4;
    return {p.rgba[i], p.rgba[i + 1], p.rgba[i + 2]};
}

// Pixels of the rectangle [x0, x1) x [y0, y1) that have this colour.
int count(const rt::Pixels& p, int x0, int y0, int x1, int y1, Rgb colour) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += colour_at(p, x, y) == colour;
    return n;
}

TEST(Banner, IsATrueColourPictureOfAWindowWithBlackCorners) {
    const Bmp bmp = read_bmp(rt::asset_file("banner.bmp"));
    EXPECT_EQ(bmp.type, 0x4D42u);
    EXPECT_EQ(bmp.dib.width, 400);
    EXPECT_EQ(bmp.dib.height, 272);
    EXPECT_EQ(bmp.dib.bits, 24u);
    EXPECT_EQ(bmp.dib.compression, 0u);

    const rt::Pixels p = rt::decode_asset("banner.bmp");
    ASSERT_EQ(p.width, 400);
    ASSERT_EQ(p.height, 272);
    for (auto [x, y] : {std::pair{0, 0}, {399, 0}, {0, 271}, {399, 271}})
        EXPECT_EQ(colour_at(p, x, y), (Rgb{0, 0, 0})) << x << "," << y;

    // The title bar is blue from end to end, the menu bar and status bar window grey.
    for (int x : {10, 200, 330}) {
        const Rgb c = colour_at(p, x, 5);
        EXPECT_GT(c[2], c[0] + 60) << "title bar at x " << x;
    }
    EXPECT_GT(count(p, 4, 22, 396, 39, {192, 192, 192}), 4000) << "menu bar";
    EXPECT_GT(count(p, 4, 250, 396, 268, {192, 192, 192}), 1500) << "status bar";
    // The white area holds the name in large blue letters over the notice in smaller dark blue ones.
    EXPECT_GT(count(p, 6, 44, 394, 246, {255, 255, 255}), 50000) << "white area";
    EXPECT_GT(count(p, 6, 60, 394, 125, {0, 0, 255}), 2500) << "the name";
    EXPECT_GT(count(p, 6, 160, 394, 200, {0, 0, 192}), 400) << "the notice";
    EXPECT_EQ(count(p, 6, 160, 394, 246, {0, 0, 255}), 0) << "nothing of the name below it";
}

TEST(Icon, IsOneOpaqueSixteenColourImageInTheStandardPalette) {
    const IconFile f = read_icon(rt::asset_file("kestro.ico"));
    EXPECT_EQ(f.reserved, 0u);
    EXPECT_EQ(f.type, 1u);
    EXPECT_EQ(f.count, 1u);
    EXPECT_EQ(f.width, 32u);
    EXPECT_EQ(f.height, 32u);
    EXPECT_EQ(f.colour_count, 16u);
    EXPECT_EQ(f.field_a, 1u);    // planes
    EXPECT_EQ(f.field_b, 4u);    // bits a pixel
    EXPECT_EQ(f.offset + f.bytes, rt::asset_file("kestro.ico").size());
    EXPECT_EQ(f.dib.width, 32);
    EXPECT_EQ(f.dib.height, 64);
    EXPECT_EQ(f.dib.bits, 4u);
    const std::vector<Rgb> standard = {
        {0, 0, 0},     {128, 0, 0},   {0, 128, 0},   {128, 128, 0},   {0, 0, 128},     {128, 0, 128},
        {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0},   {0, 255, 0},     {255, 255, 0},
        {0, 0, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
    };
    EXPECT_EQ(f.dib.palette, standard);
    EXPECT_TRUE(std::ranges::all_of(f.mask, [](std::uint8_t m) { return m == 0; })) << "no transparent pixel";

    const rt::Pixels p = rt::decode_asset("kestro.ico");
    ASSERT_EQ(p.width, 32);
    ASSERT_EQ(p.height, 32);
    for (std::size_t i = 3; i < p.rgba.size(); i += 4) ASSERT_EQ(p.rgba[i], 255) << "pixel " << i / 4;
    // Head and shoulders on black: black top corners, a figure filling much of the square.
    EXPECT_EQ(colour_at(p, 0, 0), (Rgb{0, 0, 0}));
    EXPECT_EQ(colour_at(p, 31, 0), (Rgb{0, 0, 0}));
    EXPECT_LT(count(p, 0, 0, 32, 32, {0, 0, 0}), 32 * 32 / 2);
}

TEST(BlankPointer, IsAMonochromePointerWithHotSpotAtTheCornerAndNothingShown) {
    const IconFile f = read_icon(rt::asset_file("blank.cur"));
    EXPECT_EQ(f.reserved, 0u);
    EXPECT_EQ(f.type, 2u);
    EXPECT_EQ(f.count, 1u);
    EXPECT_EQ(f.width, 32u);
    EXPECT_EQ(f.height, 32u);
    EXPECT_EQ(f.field_a, 0u);    // hot spot x
    EXPECT_EQ(f.field_b, 0u);    // hot spot y
    EXPECT_EQ(f.dib.width, 32);
    EXPECT_EQ(f.dib.height, 64);
    EXPECT_EQ(f.dib.bits, 1u);
    EXPECT_TRUE(std::ranges::all_of(f.mask, [](std::uint8_t m) { return m == 1; })) << "every pixel transparent";
    EXPECT_TRUE(std::ranges::all_of(f.colours, [](std::uint8_t c) { return c == 0; })) << "nothing inverted";

    const rt::Pixels p = rt::decode_asset("blank.cur");
    ASSERT_EQ(p.width, 32);
    ASSERT_EQ(p.height, 32);
    for (std::size_t i = 3; i < p.rgba.size(); i += 4) ASSERT_EQ(p.rgba[i], 0) << "pixel " << i / 4;
}

// The table the build writes tells, for every asset, what decoding it gives:
// a binding sizes and stacks its pictures by the table and decodes them later.
TEST(EmbeddedAssets, TellTheSizeAndCoverageThatDecodingGives) {
    for (const rt::EmbeddedAsset& asset : rt::embedded_assets()) {
        SCOPED_TRACE(asset.name);
        const rt::Pixels decoded = rt::decode_asset(asset.name);
        EXPECT_EQ(asset.width, decoded.width);
        EXPECT_EQ(asset.height, decoded.height);
        EXPECT_EQ(asset.coverage, rt::coverage(decoded));
        EXPECT_EQ(asset.size, rt::asset_file(asset.name).size());
        EXPECT_EQ(rt::find_asset(asset.name), &asset);
    }
    EXPECT_EQ(rt::find_asset("frames/none.bmp"), nullptr);
    EXPECT_TRUE(rt::asset_file("frames/none.bmp").empty());
    // The banner, nearly all of the pictures' bytes, is carried deflated: a small part of its size.
    const rt::EmbeddedAsset& banner = *rt::find_asset("banner.bmp");
    EXPECT_TRUE(banner.deflated);
    EXPECT_LT(banner.stored.size() * 10, banner.size);
}

// A binding learns a picture's size and coverage before its pixels are decoded
// (from the table), and lets the pixels go once it has its
// own copy: both must agree with what decoding gives, every time.
TEST(DecodedPicture, KnowsSizeAndCoverageBeforeDecodingAndDecodesAgainAfterRelease) {
    for (std::string_view name : rt::asset_names()) {
        SCOPED_TRACE(name);
        const rt::Pixels decoded = rt::decode_asset(name);
        const auto picture = rt::decode_picture(name, "Image1");
        EXPECT_EQ(picture->width_px(), decoded.width);
        EXPECT_EQ(picture->height_px(), decoded.height);
        EXPECT_EQ(picture->opaque(), rt::coverage(decoded) == rt::Coverage::full);
        EXPECT_EQ(picture->blank(), rt::coverage(decoded) == rt::Coverage::none);
        EXPECT_EQ(picture->pixels().rgba, decoded.rgba);
        picture->release();
        EXPECT_EQ(picture->pixels().rgba, decoded.rgba) << "after release";
    }
}

TEST(DecodedPicture, KeepsPixelsItCannotDecodeAgain) {
    const rt::DecodedPicture picture(rt::Pixels{1, 1, {10, 20, 30, 255}}, "Image1");
    picture.release();
    EXPECT_EQ(picture.pixels().rgba, (std::vector<std::uint8_t>{10, 20, 30, 255}));
}

}  // namespace
}  // namespace kestro::test
