// SPDX-License-Identifier: MIT
// The pictures of assets/, embedded at build time, and their decoding into
// plain pixels. Any binding may use this; the program logic never does.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace kestro::rt {

// The bytes of the asset file at this path under assets/ as embedded; empty if
// there is none. The web module embeds each one deflated, as a zlib stream.
std::span<const std::uint8_t> asset_bytes(std::string_view name);

// The names of all embedded assets.
std::vector<std::string_view> asset_names();

struct Pixels {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;   // rows top to bottom, 4 bytes a pixel
};

// Decodes a BMP, ICO or CUR asset (the first image of an icon or pointer file),
// inflating it first where it is embedded deflated.
// An asset that is missing or unreadable is a program fault (rt::program_fault
// in runtime.h): the pictures are part of the program.
Pixels decode_asset(std::string_view name);

}  // namespace kestro::rt
