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

#include "runtime/common/pixel_bytes.h"
#include "runtime/runtime.h"

namespace kestro::rt {

// An asset file as the build embeds it (the table is generated from assets/ by
// cmake/embed_assets.py), with what a binding needs of its picture before
// decoding it.
struct EmbeddedAsset {
    std::string_view name;                 // its path under assets/
    std::span<const std::uint8_t> stored;  // the file's bytes: a zlib stream where `deflated`
    bool deflated;
    std::size_t size;                      // the file's size, inflated
    int width, height;                     // the picture's (an icon or pointer file's first image)
    Coverage coverage;
};

// Every embedded asset, in the order of their names.
std::span<const EmbeddedAsset> embedded_assets();

// The embedded asset at this path under assets/; null if there is none.
const EmbeddedAsset* find_asset(std::string_view name);

// The bytes of the asset file at this path, inflated; empty if there is none.
std::vector<std::uint8_t> asset_file(std::string_view name);

// The names of all embedded assets.
std::vector<std::string_view> asset_names();

struct Pixels {
    int width = 0, height = 0;
    PixelBytes rgba;   // rows top to bottom, 4 bytes a pixel
};

// Decodes a BMP, ICO or CUR asset (the first image of an icon or pointer file),
// inflating it first where it is embedded deflated.
// An asset that is missing or unreadable is a program fault (rt::program_fault
// in runtime.h): the pictures are part of the program.
Pixels decode_asset(std::string_view name);

// What the pixels' alpha channel hides of what lies beneath them.
Coverage coverage(const Pixels& pixels);

// A picture whose pixels are decoded only when they are asked for, for
// bindings that upload or paste them themselves (and for previews). Made from
// an asset, it takes its size and coverage from the embedded table, learnt at
// build time: making it decodes nothing. Once a binding holds the picture in a
// form of its own it releases the pixels; asked for again (at a new scale),
// they are decoded again. Not thread-safe, like every picture of a binding.
//
// pixels() and release() are virtual so that code loaded apart from the
// program (a module of its own, built without this library) reaches them
// through the object rather than by a link to the decoder.
class DecodedPicture : public Picture {
public:
    // Pixels at hand, kept for the picture's life: there is no file to decode again.
    DecodedPicture(Pixels pixels, std::string origin);
    // The picture of an embedded asset, decoded when its pixels are first asked for.
    static std::shared_ptr<const DecodedPicture> of_asset(std::string asset, std::string origin);

    virtual const Pixels& pixels() const;
    // Lets the decoded pixels go, where they can be decoded again.
    virtual void release() const;

private:
    DecodedPicture(const EmbeddedAsset& asset, std::string origin);

    const EmbeddedAsset* asset_ = nullptr;   // null: made from pixels at hand
    mutable Pixels pixels_;          // empty while not decoded
};

// The picture of an asset; its pixels are decoded when first asked for.
std::shared_ptr<const DecodedPicture> decode_picture(std::string_view asset, std::string origin);

}  // namespace kestro::rt
