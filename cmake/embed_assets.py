#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the C++ source that embeds the pictures of assets/.

    embed_assets.py ASSET_DIR OUTPUT RELATIVE_PATH...

Each file is stored deflated (a zlib stream at level 9) where that makes it
smaller, and as it is otherwise. Beside its bytes the table gives what the
program needs before decoding it: the file's size once inflated, and the
picture's width, height and coverage, read from the file here so that no
picture is decoded to learn them. The output depends only on the input bytes
and on the deflate level (zlib gives the same stream for the same input,
level and library version), so a release built twice is the same.
"""
import pathlib
import struct
import sys
import zlib

LEVEL = 9


class UnsupportedPicture(Exception):
    pass


def _u16(data, at):
    return struct.unpack_from("<H", data, at)[0]


def _u32(data, at):
    return struct.unpack_from("<I", data, at)[0]


def _i32(data, at):
    return struct.unpack_from("<i", data, at)[0]


def bitmap_summary(data):
    """Width, height and coverage of a BMP file without an alpha channel,
    which decodes opaque: every pixel hides what lies beneath it."""
    if data[:2] != b"BM":
        raise UnsupportedPicture("not a BMP file")
    width, height = _i32(data, 18), abs(_i32(data, 22))
    bits, compression = _u16(data, 28), _u32(data, 30)
    if bits not in (1, 4, 8, 24) or compression != 0:
        # A 16- or 32-bit bitmap may carry alpha: its coverage would need decoding.
        raise UnsupportedPicture(f"{bits}-bit bitmap (compression {compression}): only uncompressed 1, 4, 8 "
                                 "or 24 bits a pixel, without alpha, are summarised")
    return width, height, "full"


def icon_summary(data):
    """Width, height and coverage of an icon or pointer file's first image: a
    DIB of 1, 4 or 8 bits a pixel whose 1-bit mask marks transparent pixels
    (as runtime/common/decode_asset.cpp decodes it)."""
    if _u16(data, 0) != 0 or _u16(data, 4) < 1:
        raise UnsupportedPicture("not an icon or pointer file")
    dib = _u32(data, 6 + 12)
    width, height, bits = _i32(data, dib + 4), _i32(data, dib + 8) // 2, _u16(data, dib + 14)
    if bits not in (1, 4, 8):
        raise UnsupportedPicture(f"{bits}-bit icon image")
    used = _u32(data, dib + 32)
    colours = used if used else 1 << bits
    xor_at = dib + _u32(data, dib) + 4 * colours
    and_at = xor_at + (width * bits + 31) // 32 * 4 * height
    and_stride = (width + 31) // 32 * 4
    transparent = 0
    for row in range(height):
        for x in range(width):
            transparent += (data[and_at + row * and_stride + x // 8] >> (7 - x % 8)) & 1
    if transparent == 0:
        return width, height, "full"
    return width, height, "none" if transparent == width * height else "partial"


def summary(name, data):
    if name.endswith(".bmp"):
        return bitmap_summary(data)
    return icon_summary(data)


def stored(data):
    """The bytes to embed, and whether they are deflated."""
    packed = zlib.compress(data, LEVEL)
    return (packed, True) if len(packed) < len(data) else (data, False)


def array(index, data):
    rows = (", ".join(f"0x{b:02x}" for b in data[at:at + 16]) for at in range(0, len(data), 16))
    return f"alignas(4) const std::uint8_t a{index}[] = {{\n" + ",\n".join(rows) + "};\n"


def source(asset_dir, names):
    arrays, entries = [], []
    for index, name in enumerate(sorted(names)):
        data = (pathlib.Path(asset_dir) / name).read_bytes()
        try:
            width, height, coverage = summary(name, data)
        except (UnsupportedPicture, struct.error, IndexError) as e:
            raise SystemExit(f"embed_assets.py: {name}: {e}")
        packed, deflated = stored(data)
        arrays.append(array(index, packed))
        entries.append(f'    {{"{name}", {{a{index}, {len(packed)}}}, {str(deflated).lower()}, {len(data)}, '
                       f"{width}, {height}, Coverage::{coverage}}},\n")
    return ("// Generated from assets/ by cmake/embed_assets.py; do not edit.\n"
            '#include "runtime/common/assets.h"\n'
            "namespace kestro::rt {\n"
            "namespace {\n"
            + "".join(arrays) +
            "const EmbeddedAsset table[] = {\n"
            + "".join(entries) +
            "};\n"
            "}  // namespace\n"
            "std::span<const EmbeddedAsset> embedded_assets() { return table; }\n"
            "}  // namespace kestro::rt\n")


def main(asset_dir, output, *names):
    text = source(asset_dir, names)
    target = pathlib.Path(output)
    # Rewritten only when it changes, so that an unchanged table is not compiled again.
    if not target.exists() or target.read_text() != text:
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_text(text)


if __name__ == "__main__":
    main(*sys.argv[1:])
