# SPDX-License-Identifier: MIT
"""Writers for the picture files: 4-bit and 24-bit BMP, 4-bit ICO, 1-bit CUR.

Every writer returns the file as bytes and is deterministic: the same pixels
always give the same bytes, so the committed files can be checked against a
fresh run of the generator.
"""
import struct

# Pixels per metre stored in bitmap headers (72 dots an inch).
PELS_PER_METRE = 2835


def _stride(width, bits):
    return (width * bits + 31) // 32 * 4


def _packed_rows(indices, width, height, bits):
    """Rows bottom-up, `bits` per pixel, each padded to 4 bytes."""
    stride = _stride(width, bits)
    out = bytearray()
    per_byte = 8 // bits
    for y in range(height - 1, -1, -1):
        row = bytearray(stride)
        for x in range(width):
            shift = 8 - bits - (x % per_byte) * bits
            row[x // per_byte] |= (indices[y * width + x] & ((1 << bits) - 1)) << shift
        out += row
    return bytes(out)


def _info_header(width, height, bits, image_size, colours):
    return struct.pack('<IiiHHIIiiII', 40, width, height, 1, bits, 0, image_size,
                       PELS_PER_METRE, PELS_PER_METRE, colours, colours)


def _palette_bytes(palette):
    return b''.join(struct.pack('<BBBB', b, g, r, 0) for (r, g, b) in palette)


def bmp4(indices, width, height, palette):
    """A 16-colour bitmap: `indices` row-major from the top, `palette` 16 (r, g, b)."""
    assert len(palette) == 16 and len(indices) == width * height
    data = _packed_rows(indices, width, height, 4)
    offset = 14 + 40 + 16 * 4
    head = struct.pack('<2sIHHI', b'BM', offset + len(data), 0, 0, offset)
    return head + _info_header(width, height, 4, len(data), 16) + _palette_bytes(palette) + data


def bmp24(rgb, width, height):
    """A true-colour bitmap: `rgb` is a row-major list of (r, g, b) from the top."""
    stride = _stride(width, 24)
    data = bytearray()
    for y in range(height - 1, -1, -1):
        row = bytearray()
        for (r, g, b) in rgb[y * width:(y + 1) * width]:
            row += bytes((b, g, r))
        row += bytes(stride - len(row))
        data += row
    offset = 14 + 40
    head = struct.pack('<2sIHHI', b'BM', offset + len(data), 0, 0, offset)
    return head + _info_header(width, height, 24, len(data), 0) + bytes(data)


def _icon_file(kind, entry_colours, field_a, field_b, dib):
    """ICONDIR with one entry; kind 1 is an icon, 2 a pointer (fields are the hot spot)."""
    header = struct.pack('<HHH', 0, kind, 1)
    entry = struct.pack('<BBBBHHII', 32, 32, entry_colours, 0, field_a, field_b, len(dib), 6 + 16)
    return header + entry + dib


def ico4(indices, palette):
    """A 32 x 32 icon in 16 colours, opaque: its transparency mask is empty."""
    assert len(indices) == 32 * 32
    xor = _packed_rows(indices, 32, 32, 4)
    mask = bytes(_stride(32, 1) * 32)
    dib = (struct.pack('<IiiHHIIiiII', 40, 32, 64, 1, 4, 0, len(xor) + len(mask), 0, 0, 0, 0)
           + _palette_bytes(palette) + xor + mask)
    return _icon_file(1, 16, 1, 4, dib)


def blank_cur():
    """A 32 x 32 monochrome pointer, hot spot (0, 0), every pixel transparent."""
    xor = bytes(_stride(32, 1) * 32)
    mask = b'\xff' * (_stride(32, 1) * 32)
    dib = (struct.pack('<IiiHHIIiiII', 40, 32, 64, 1, 1, 0, len(xor) + len(mask), 0, 0, 0, 0)
           + _palette_bytes([(0, 0, 0), (255, 255, 255)]) + xor + mask)
    return _icon_file(2, 2, 0, 0, dib)
