// SPDX-License-Identifier: MIT
// The committed pictures are what assets/art/make_art.py makes from its sources:
// run it into a fresh folder and compare every file, byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "runtime/common/assets.h"

namespace kestro::test {
namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::set<std::string> pictures_under(const fs::path& root) {
    std::set<std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string ext = entry.path().extension().string();
        if (ext == ".bmp" || ext == ".ico" || ext == ".cur") out.insert(fs::relative(entry.path(), root).generic_string());
    }
    return out;
}

class Generator : public ::testing::Test {
protected:
    void SetUp() override {
        out_ = fs::temp_directory_path() / ("kestro-art-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                            "-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        fs::remove_all(out_);
        fs::create_directories(out_);
    }
    void TearDown() override { fs::remove_all(out_); }
    fs::path out_;
};

TEST_F(Generator, RemakesEveryCommittedPictureByteForByte) {
    const fs::path assets = fs::path(KESTRO_SOURCE_DIR) / "assets";
    const std::string command = std::string(KESTRO_PYTHON) + " \"" + (assets / "art" / "make_art.py").string() +
                                "\" \"" + out_.string() + "\" > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    const std::set<std::string> made = pictures_under(out_), committed = pictures_under(assets);
    EXPECT_EQ(made, committed);
    for (const std::string& name : made) {
        SCOPED_TRACE(name);
        const std::string fresh = read_file(out_ / name);
        EXPECT_EQ(fresh, read_file(assets / name)) << "run make_art.py and commit what it writes";
        // What the program carries is the same file.
        const auto embedded = rt::asset_file(name);
        EXPECT_TRUE(std::ranges::equal(embedded, fresh, [](std::uint8_t a, char b) { return a == std::uint8_t(b); }));
    }
}

void write_file(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// What the build's table generator makes of a file, or nothing where it refuses it.
std::optional<std::string> embedding(const fs::path& dir, const std::string& name) {
    const fs::path out = dir / "assets_data.cpp";
    const std::string command = std::string(KESTRO_PYTHON) + " \"" KESTRO_SOURCE_DIR "/cmake/embed_assets.py\" \"" +
                                dir.string() + "\" \"" + out.string() + "\" " + name + " 2> /dev/null";
    if (std::system(command.c_str()) != 0) return std::nullopt;
    return read_file(out);
}

// The table's coverage of pictures unlike those of assets/ (whose own coverage
// the picture tests hold against decoding): a pointer with some pixels shown,
// and a bitmap whose alpha only decoding could tell, which the build refuses
// rather than guess.
TEST_F(Generator, TellsAPartlyShownPointerAndRefusesABitmapWithAlpha) {
    std::vector<std::uint8_t> pointer = rt::asset_file("blank.cur");
    pointer[pointer.size() - 4] = 0;   // the top mask row is stored last: its first eight pixels shown
    write_file(out_ / "half.cur", pointer);
    const auto table = embedding(out_, "half.cur");
    ASSERT_TRUE(table);
    EXPECT_NE(table->find("32, 32, Coverage::partial}"), std::string::npos) << *table;

    std::vector<std::uint8_t> bitmap = rt::asset_file("banner.bmp");
    bitmap[28] = 32;   // bits a pixel
    write_file(out_ / "alpha.bmp", bitmap);
    EXPECT_FALSE(embedding(out_, "alpha.bmp"));
}

}  // namespace
}  // namespace kestro::test
