// SPDX-License-Identifier: MIT
// The animation frames as stored in assets/frames: size, depth, the shared
// palette, black surroundings, the groups of frames with identical pixels, and
// the pushing frames' hands.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "config/frm_config.h"
#include "runtime/common/assets.h"
#include "saver/saver_layout.h"
#include "tests/assets/picture_files.h"

namespace kestro::test {
namespace {

// Sixteen entries in file order; index 0 and index 15 are both black, and the frames are checked
// never to use 15.
const std::vector<Rgb> kPalette = {
    {0, 0, 0},      {32, 32, 160},   {32, 64, 192},   {64, 64, 224}, {128, 0, 0},   {224, 224, 224},
    {96, 96, 224},  {224, 160, 128}, {160, 96, 64},   {128, 128, 128}, {64, 64, 64}, {160, 160, 160},
    {224, 0, 0},    {224, 128, 0},   {224, 160, 0},   {0, 0, 0},
};

// The frame count and pixel width of one set; the counts match the holder arrays in FrmSaver and
// the layout.
struct Set {
    const char* name;
    int count, width;
};
const Set kSets[] = {{"imgSaver", 12, 55}, {"Image2", 4, 40}, {"Image3", 11, 55}, {"Kestro_gold", 5, 55},
                     {"Kestro_blow", 7, 55}};

// Frames whose pixels are the same, by set and element index.
const std::vector<std::vector<std::pair<std::string, int>>> kIdentical = {
    {{"imgSaver", 0}, {"imgSaver", 1}},
    {{"Image2", 1}, {"Image2", 3}},
    {{"Image3", 0}, {"Image3", 2}, {"Image3", 5}},
    {{"Image3", 1}, {"Image3", 3}, {"Image3", 4}},
    {{"Kestro_gold", 0}, {"Kestro_gold", 4}},
    {{"Kestro_blow", 0}, {"Kestro_blow", 6}},
    {{"Kestro_blow", 1}, {"Kestro_blow", 4}},
    {{"Kestro_blow", 2}, {"Kestro_blow", 5}},
};

// Builds the same path as the layout's frame_asset, so the tests read the very files the saver's
// elements name.
std::string file_of(const std::string& set, int index) {
    return "frames/" + set + "_" + std::to_string(index) + ".bmp";
}

// 39 paths in all: 12 + 4 + 11 + 5 + 7.
std::vector<std::string> all_frames() {
    std::vector<std::string> out;
    for (const Set& s : kSets)
        for (int i = 0; i < s.count; ++i) out.push_back(file_of(s.name, i));
    return out;
}

// Follows kSets: Image2 frames are 40 pixels wide, every other set 55.
int width_of(const std::string& file) { return file.starts_with("frames/Image2_") ? 40 : 55; }

// colours_used 0 and 16 both mean a full 16-entry palette at four bits, so either value is
// accepted.
TEST(Frames, AreSixteenColourBitmapsOfTheirSetsSizeWithTheSharedPalette) {
    for (const std::string& file : all_frames()) {
        SCOPED_TRACE(file);
        const Bmp bmp = read_bmp(rt::asset_file(file));
        EXPECT_EQ(bmp.type, 0x4D42u);   // "BM"
        // The header's file_size must equal the embedded file's actual byte count.
        EXPECT_EQ(bmp.file_size, rt::asset_file(file).size());
        EXPECT_EQ(bmp.dib.header_size, 40u);
        EXPECT_EQ(bmp.dib.width, width_of(file));
        EXPECT_EQ(bmp.dib.height, 53);   // positive: rows stored bottom-up, as every reader expects
        EXPECT_EQ(bmp.dib.planes, 1u);
        EXPECT_EQ(bmp.dib.bits, 4u);
        EXPECT_EQ(bmp.dib.compression, 0u);
        EXPECT_TRUE(bmp.dib.colours_used == 0 || bmp.dib.colours_used == 16) << bmp.dib.colours_used;
        EXPECT_EQ(bmp.dib.palette, kPalette);
    }
}

TEST(Frames, ShowTheFigureOnBlackWithoutTheSpareBlack) {
    for (const std::string& file : all_frames()) {
        SCOPED_TRACE(file);
        const Bmp bmp = read_bmp(rt::asset_file(file));
        const int w = bmp.dib.width, h = bmp.dib.height;
        // Indices are stored top row first, so (x, y) is at y * w + x.
        const auto at = [&](int x, int y) { return bmp.indices[std::size_t(y * w + x)]; };
        // Index 0 runs all round the edge, corners included: the figure stands clear of it.
        for (int x = 0; x < w; ++x) EXPECT_EQ(at(x, 0) + at(x, h - 1), 0) << "column " << x;
        // Indices are unsigned, so a sum of zero means both edge pixels are index 0.
        for (int y = 0; y < h; ++y) EXPECT_EQ(at(0, y) + at(w - 1, y), 0) << "row " << y;
        // uses[k] counts the pixels of index k. Of 55 × 53 = 2915 pixels, or 2120 for Image2, more
        // than 250 must be non-zero.
        std::map<int, int> uses;
        for (std::uint8_t i : bmp.indices) ++uses[i];
        EXPECT_EQ(uses.count(15), 0u) << "index 15 is never drawn";
        // A figure, in its clothes, skin and hair: far more than a few stray pixels.
        EXPECT_GT(int(bmp.indices.size()) - uses[0], 250);
        EXPECT_GT(uses[7] + uses[8], 10) << "skin";
        EXPECT_GT(uses[13], 10) << "hair";
        EXPECT_GT(uses[1] + uses[2] + uses[3] + uses[6], 60) << "blue clothes";
    }
}

// Pixel i of the top-first indices must decode to bytes 4i to 4i + 3: its palette colour with
// alpha 255. So decoding must also run top row first.
TEST(Frames, DecodeOpaqueInTheirPaletteColours) {
    for (const std::string& file : all_frames()) {
        SCOPED_TRACE(file);
        const Bmp bmp = read_bmp(rt::asset_file(file));
        const rt::Pixels pixels = rt::decode_asset(file);
        ASSERT_EQ(pixels.width, bmp.dib.width);
        ASSERT_EQ(pixels.height, bmp.dib.height);
        for (std::size_t i = 0; i < bmp.indices.size(); ++i) {
            const Rgb& want = kPalette[bmp.indices[i]];
            ASSERT_EQ(pixels.rgba[4 * i + 3], 255) << "pixel " << i;
            ASSERT_EQ((Rgb{pixels.rgba[4 * i], pixels.rgba[4 * i + 1], pixels.rgba[4 * i + 2]}), want) << "pixel " << i;
        }
    }
}

// Each unordered pair is compared once, 741 pairs for 39 frames.
TEST(Frames, IdenticalOnlyWithinTheirGroups) {
    std::map<std::string, int> group_of;
    for (std::size_t g = 0; g < kIdentical.size(); ++g)
        for (const auto& [set, index] : kIdentical[g]) group_of[file_of(set, index)] = int(g);
    const auto frames = all_frames();
    for (std::size_t a = 0; a < frames.size(); ++a)
        for (std::size_t b = a + 1; b < frames.size(); ++b) {
            // Whole files are compared byte for byte, headers included.
            const auto fa = rt::asset_file(frames[a]), fb = rt::asset_file(frames[b]);
            const bool same = std::ranges::equal(fa, fb);
            // count is tested before operator[], so an ungrouped frame is never inserted with the
            // default 0, which would match group 0.
            const bool grouped = group_of.count(frames[a]) && group_of.count(frames[b]) &&
                                 group_of[frames[a]] == group_of[frames[b]];
            // Within a group the files are the same to the bit; any other two frames differ in their pixels.
            if (grouped) {
                EXPECT_TRUE(same) << frames[a] << " and " << frames[b];
            } else if (fa.size() == fb.size()) {
                // Reached only for files of equal size; others, such as a 40-pixel and a 55-pixel
                // frame, are taken as different without being read.
                EXPECT_NE(read_bmp(fa).indices, read_bmp(fb).indices) << frames[a] << " and " << frames[b];
            }
        }
}

// Image2 frames are 40 wide, so the last non-black column must be 36, three black columns before
// the edge at 39.
TEST(Frames, PushingHandsStopThreePixelsShortOfTheRightEdge) {
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const Bmp bmp = read_bmp(rt::asset_file(file_of("Image2", i)));
        const int w = bmp.dib.width;
        int rightmost = -1;
        for (int y = 0; y < bmp.dib.height; ++y)
            for (int x = 0; x < w; ++x)
                if (bmp.indices[std::size_t(y * w + x)] != 0) rightmost = std::max(rightmost, x);
        EXPECT_EQ(rightmost, w - 1 - 3);
        // What reaches that far is the hands: skin, and nothing else.
        int skin = 0;
        // Down that column only black (0) or skin (7, 8) may appear, and at least three pixels
        // must be skin.
        for (int y = 0; y < bmp.dib.height; ++y) {
            const std::uint8_t c = bmp.indices[std::size_t(y * w + rightmost)];
            EXPECT_TRUE(c == 0 || c == 7 || c == 8) << "row " << y << " index " << int(c);
            skin += c != 0;
        }
        EXPECT_GE(skin, 3) << "a flat hand, upright";
    }
}

// The options dialog's Image1 shares its picture file with the saver's Image3 element 10.
TEST(Frames, TheDialogPictureIsTheStandingProfileFrame) {
    const rt::WindowLayout saver = saver_layout(), dialog = config_layout();
    const auto& frame = saver.elements[element_at(saver, "Image3", 10)];
    const auto& image1 = dialog.elements[element_at(dialog, "Image1")];
    EXPECT_EQ(frame.picture, "frames/Image3_10.bmp");
    EXPECT_EQ(image1.picture, frame.picture);
}

}  // namespace
}  // namespace kestro::test
