// SPDX-License-Identifier: MIT
// Reading the picture files as stored, field by field, for the checks of the
// asset tests (decode_asset gives colours only; these tests need palette
// indices and header fields).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

namespace kestro::test {

using Bytes = std::span<const std::uint8_t>;
using Rgb = std::array<std::uint8_t, 3>;

inline std::uint32_t le(Bytes b, std::size_t at, int bytes) {
    if (at + std::size_t(bytes) > b.size()) throw std::out_of_range("picture file too short");
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + std::size_t(i)];
    return v;
}

// A device-independent bitmap (the part after a BMP file header, or an icon image).
struct Dib {
    std::uint32_t header_size = 0, planes = 0, bits = 0, compression = 0, colours_used = 0;
    std::int32_t width = 0, height = 0;    // height as stored: icons store twice the picture's
    std::vector<Rgb> palette;              // red, green, blue
    std::size_t pixels_at = 0;             // offset of the first (bottom) row in the file
};

inline Dib read_dib(Bytes file, std::size_t at, std::size_t palette_entries) {
    Dib d;
    d.header_size = le(file, at, 4);
    d.width = std::int32_t(le(file, at + 4, 4));
    d.height = std::int32_t(le(file, at + 8, 4));
    d.planes = le(file, at + 12, 2);
    d.bits = le(file, at + 14, 2);
    d.compression = le(file, at + 16, 4);
    d.colours_used = le(file, at + 32, 4);
    const std::size_t palette_at = at + d.header_size;
    for (std::size_t i = 0; i < palette_entries; ++i) {
        const std::size_t c = palette_at + 4 * i;   // stored blue, green, red, unused
        d.palette.push_back({std::uint8_t(le(file, c + 2, 1)), std::uint8_t(le(file, c + 1, 1)),
                             std::uint8_t(le(file, c, 1))});
    }
    d.pixels_at = palette_at + 4 * palette_entries;
    return d;
}

inline std::size_t row_stride(int width, int bits) { return std::size_t((width * bits + 31) / 32 * 4); }

// Palette indices (or 1-bit values) of `height` bottom-up rows from `at`, returned top row first.
inline std::vector<std::uint8_t> read_indices(Bytes file, std::size_t at, int width, int height, int bits) {
    std::vector<std::uint8_t> out(std::size_t(width) * std::size_t(height));
    const std::size_t stride = row_stride(width, bits);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::size_t bit = std::size_t(x * bits);
            const std::uint32_t byte = le(file, at + std::size_t(height - 1 - y) * stride + bit / 8, 1);
            out[std::size_t(y) * std::size_t(width) + std::size_t(x)] =
                std::uint8_t((byte >> (8 - bits - int(bit % 8))) & ((1u << bits) - 1));
        }
    return out;
}

// A BMP file: its file header's fields and its bitmap.
struct Bmp {
    std::uint32_t type = 0, file_size = 0, pixels_offset = 0;
    Dib dib;
    std::vector<std::uint8_t> indices;   // 4-bit files only: palette indices, top row first
};

inline Bmp read_bmp(Bytes file) {
    Bmp b;
    b.type = le(file, 0, 2);
    b.file_size = le(file, 2, 4);
    b.pixels_offset = le(file, 10, 4);
    const std::uint32_t bits = le(file, 14 + 14, 2);
    b.dib = read_dib(file, 14, bits <= 8 ? std::size_t(1) << bits : 0);
    if (bits == 4) b.indices = read_indices(file, b.pixels_offset, b.dib.width, b.dib.height, 4);
    return b;
}

// An icon or pointer file with one image.
struct IconFile {
    std::uint32_t reserved = 0, type = 0, count = 0;
    std::uint32_t width = 0, height = 0, colour_count = 0, field_a = 0, field_b = 0, bytes = 0, offset = 0;
    Dib dib;
    std::vector<std::uint8_t> colours;   // palette indices, top row first
    std::vector<std::uint8_t> mask;      // 1 where transparent, top row first
};

inline IconFile read_icon(Bytes file) {
    IconFile f;
    f.reserved = le(file, 0, 2);
    f.type = le(file, 2, 2);
    f.count = le(file, 4, 2);
    f.width = le(file, 6, 1);
    f.height = le(file, 7, 1);
    f.colour_count = le(file, 8, 1);
    f.field_a = le(file, 10, 2);   // icons: planes; pointers: hot spot x
    f.field_b = le(file, 12, 2);   // icons: bits a pixel; pointers: hot spot y
    f.bytes = le(file, 14, 4);
    f.offset = le(file, 18, 4);
    const std::uint32_t bits = le(file, f.offset + 14, 2);
    f.dib = read_dib(file, f.offset, std::size_t(1) << bits);
    const int w = f.dib.width, h = f.dib.height / 2;
    f.colours = read_indices(file, f.dib.pixels_at, w, h, int(bits));
    f.mask = read_indices(file, f.dib.pixels_at + row_stride(w, int(bits)) * std::size_t(h), w, h, 1);
    return f;
}

}  // namespace kestro::test
