// SPDX-License-Identifier: MIT
#include <string>

#include "runtime/common/assets.h"
#include "runtime/runtime.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#define STBI_SUPPORT_ZLIB   // the embedded assets are deflated
#include <stb_image.h>

namespace kestro::rt {
namespace {

std::uint32_t le(std::span<const std::uint8_t> b, std::size_t at, int bytes) {
    if (at + std::size_t(bytes) > b.size()) program_fault("truncated icon");
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + std::size_t(i)];
    return v;
}

// An icon or pointer image: a bottom-up DIB of 1, 4 or 8 bits a pixel with a
// palette, twice its height (the colour rows, then a 1-bit transparency mask).
Pixels decode_icon(std::span<const std::uint8_t> file) {
    // The icon directory's first word must be 0 and its image count, at offset 4, at least 1. Only
    // the first image is read: its 16-byte entry starts at 6, and the image's file offset lies 12
    // bytes into that entry.
    if (le(file, 0, 2) != 0 || le(file, 4, 2) < 1) program_fault("not an icon");
    const std::size_t dib = le(file, 6 + 12, 4);
    const int width = int(le(file, dib + 4, 4));
    // The DIB height counts the colour rows and the mask rows together, so a 32 x 32 icon stores
    // 64 and is halved here.
    const int height = int(le(file, dib + 8, 4)) / 2;
    const int bits = int(le(file, dib + 14, 2));
    if (bits != 1 && bits != 4 && bits != 8) program_fault("unsupported icon depth");
    if (width <= 0 || height <= 0 || width > 256 || height > 256) program_fault("bad icon size");
    const std::uint32_t used = le(file, dib + 32, 4);
    // A count of 0 in use means the full palette for the depth: 4 bits give 1 << 4 = 16 colours.
    const std::size_t colours = used ? used : (1u << bits);
    // The palette follows the DIB header, whose first field is its own size.
    const std::size_t palette = dib + le(file, dib, 4);
    const std::size_t xor_at = palette + 4 * colours;
    // Rows are padded to 4 bytes. A width of 20 at 4 bits is 80 bits, and (80 + 31) / 32 * 4 gives
    // 12 bytes.
    const std::size_t xor_stride = std::size_t((width * bits + 31) / 32 * 4);
    const std::size_t and_at = xor_at + xor_stride * std::size_t(height);
    // The mask has 1 bit a pixel, so a width of 20 gives (20 + 31) / 32 * 4 = 4 bytes a row.
    const std::size_t and_stride = std::size_t((width + 31) / 32 * 4);

    Pixels out{width, height, PixelBytes(std::size_t(width * height) * 4)};
    for (int y = 0; y < height; ++y) {
        // Output row y reads stored row height - 1 - y, because the DIB stores its rows bottom-up.
        const std::size_t row = std::size_t(height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const std::size_t bit = std::size_t(x * bits);
            const std::uint32_t byte = le(file, xor_at + row * xor_stride + bit / 8, 1);
            // Pixels are packed from the high bits. At 4 bits, x = 0 shifts by 4 and takes the
            // high nibble, and x = 1 shifts by 0 and takes the low one.
            const std::uint32_t index = (byte >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
            if (index >= colours) program_fault("icon colour out of palette");
            const std::uint32_t mask = le(file, and_at + row * and_stride + std::size_t(x) / 8, 1);
            // A set mask bit means transparent, and bit 7 is the leftmost pixel of its byte.
            const bool transparent = (mask >> (7 - x % 8)) & 1u;
            std::uint8_t* p = &out.rgba[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
            const std::size_t c = palette + 4 * index;   // palette entries are blue, green, red, unused
            p[0] = std::uint8_t(le(file, c + 2, 1));
            p[1] = std::uint8_t(le(file, c + 1, 1));
            p[2] = std::uint8_t(le(file, c, 1));
            p[3] = transparent ? 0 : 255;
        }
    }
    return out;
}

Pixels decode_bitmap(std::span<const std::uint8_t> file) {
    int w = 0, h = 0, channels = 0;
    // Asking for 4 channels makes stb return RGBA whatever the file holds, which is why the buffer
    // below is w * h * 4 bytes.
    stbi_uc* data = stbi_load_from_memory(file.data(), int(file.size()), &w, &h, &channels, 4);
    if (!data) program_fault(std::string("unreadable bitmap: ") + stbi_failure_reason());
    return Pixels{w, h, PixelBytes::adopt(data, std::size_t(w) * std::size_t(h) * 4)};   // stb allocates with malloc
}

Pixels decode_file(std::string_view name, std::span<const std::uint8_t> file) {
    // Only a name ending in ".bmp" goes to stb; any other asset is parsed as an icon or pointer
    // file here.
    if (name.ends_with(".bmp")) return decode_bitmap(file);
    return decode_icon(file);
}

const EmbeddedAsset& asset_named(std::string_view name) {
    const EmbeddedAsset* asset = find_asset(name);
    // Unlike find_asset and asset_file, a missing name here is a program fault.
    if (!asset) program_fault("no asset " + std::string(name));
    return *asset;
}

// Straight into a buffer of the size the table gives: nothing grows or is copied.
std::vector<std::uint8_t> inflate(const EmbeddedAsset& asset) {
    std::vector<std::uint8_t> file(asset.size);
    // The result is the count of bytes written, or -1 on failure. Any value other than the table's
    // size is a fault, so the buffer is known to be exactly filled.
    const int got = stbi_zlib_decode_buffer(reinterpret_cast<char*>(file.data()), int(file.size()),
                                            reinterpret_cast<const char*>(asset.stored.data()), int(asset.stored.size()));
    if (got != int(asset.size)) program_fault("unreadable deflated asset " + std::string(asset.name));
    return file;
}

Pixels decode(const EmbeddedAsset& asset) {
    // A stored asset is decoded straight from the embedded bytes, with no copy.
    if (!asset.deflated) return decode_file(asset.name, asset.stored);
    return decode_file(asset.name, inflate(asset));   // the inflated file goes as soon as it is decoded
}

}  // namespace

// This is a linear search over the table, and the first asset with an equal name is returned.
const EmbeddedAsset* find_asset(std::string_view name) {
    for (const EmbeddedAsset& asset : embedded_assets())
        if (asset.name == name) return &asset;
    return nullptr;
}

std::vector<std::string_view> asset_names() {
    std::vector<std::string_view> names;
    for (const EmbeddedAsset& asset : embedded_assets()) names.push_back(asset.name);
    return names;
}

std::vector<std::uint8_t> asset_file(std::string_view name) {
    const EmbeddedAsset* asset = find_asset(name);
    if (!asset) return {};
    // An unknown name gives an empty vector rather than a fault. A stored file is copied, so the
    // caller always owns the bytes.
    if (asset->deflated) return inflate(*asset);
    return {asset->stored.begin(), asset->stored.end()};
}

Pixels decode_asset(std::string_view name) { return decode(asset_named(name)); }

Coverage coverage(const Pixels& pixels) {
    bool any = false, all = true;
    // Alpha bytes sit at indexes 3, 7, 11, and so on. Alphas 255 and 0 give partial, all 255 give
    // full, and all 0 give none. Empty pixels also give none, because `any` stays false.
    for (std::size_t i = 3; i < pixels.rgba.size(); i += 4) {
        any = any || pixels.rgba[i] != 0;
        all = all && pixels.rgba[i] == 255;
    }
    return all && any ? Coverage::full : any ? Coverage::partial : Coverage::none;
}

// With no table entry to consult, the coverage is measured from the pixels.
DecodedPicture::DecodedPicture(Pixels pixels, std::string origin)
    : Picture(pixels.width, pixels.height, std::move(origin), coverage(pixels)), pixels_(std::move(pixels)) {}

// Nothing is decoded here: the size and coverage come from the build's table.
DecodedPicture::DecodedPicture(const EmbeddedAsset& asset, std::string origin)
    : Picture(asset.width, asset.height, std::move(origin), asset.coverage), asset_(&asset) {}

std::shared_ptr<const DecodedPicture> DecodedPicture::of_asset(std::string asset, std::string origin) {
    // This uses plain new because the constructor is private, and make_shared could not reach it.
    return std::shared_ptr<const DecodedPicture>(new DecodedPicture(asset_named(asset), std::move(origin)));
}

const Pixels& DecodedPicture::pixels() const {
    // Decoding happens only for an asset-backed picture whose pixels are absent. The size check
    // keeps the decoded pixels consistent with the size Picture took from the table.
    if (pixels_.rgba.empty() && asset_) {
        pixels_ = decode(*asset_);
        if (pixels_.width != width_px() || pixels_.height != height_px())
            program_fault("asset " + std::string(asset_->name) + " decodes to another size than the build gave");
    }
    return pixels_;
}

void DecodedPicture::release() const {
    // Pixels given at hand are kept, since there is no file to decode them from again.
    if (asset_) pixels_ = Pixels{};
}

std::shared_ptr<const DecodedPicture> decode_picture(std::string_view asset, std::string origin) {
    return DecodedPicture::of_asset(std::string(asset), std::move(origin));
}

}  // namespace kestro::rt
