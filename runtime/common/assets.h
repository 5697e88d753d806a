// SPDX-License-Identifier: MIT
// The pictures of assets/, embedded at build time, and their decoding into
// plain pixels. Any binding may use this; the program logic never does.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/runtime.h"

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

// What the pixels' alpha channel hides of what lies beneath them.
Coverage coverage(const Pixels& pixels);

// A picture that keeps its decoded pixels, for bindings that upload or paste
// them themselves (and for previews).
class DecodedPicture final : public Picture {
public:
    DecodedPicture(Pixels pixels, std::string origin)
        : Picture(pixels.width, pixels.height, std::move(origin), coverage(pixels)), pixels_(std::move(pixels)) {}
    const Pixels& pixels() const { return pixels_; }

private:
    Pixels pixels_;
};

// The picture of an asset, decoded.
std::shared_ptr<const DecodedPicture> decode_picture(std::string_view asset, std::string origin);

}  // namespace kestro::rt
