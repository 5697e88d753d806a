# SPDX-License-Identifier: MIT
"""Writes the picture on the installer's first and last pages: the figure of
one frame (its black margins cut off), enlarged three times, on black, at the
size those pages show (164 x 314 pixels, 24-bit BMP).

usage: wizard_bitmap.py FRAME.bmp OUT.bmp   (FRAME: an uncompressed 4- or 8-bit BMP)
"""
import struct
import sys

WIDTH, HEIGHT, SCALE = 164, 314, 3


def read_paletted_bmp(path):
    """(width, height, rows of (r, g, b) top to bottom) of an uncompressed 4- or 8-bit BMP."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:2] != b"BM":
        raise SystemExit(f"{path}: not a BMP file")
    bits_at, header_size = struct.unpack_from("<I", data, 10)[0], struct.unpack_from("<I", data, 14)[0]
    width, height, _, bits, compression, _, _, _, colours = struct.unpack_from("<iiHHIIiiI", data, 18)
    if bits not in (4, 8) or compression != 0:
        raise SystemExit(f"{path}: expected an uncompressed 4- or 8-bit BMP")
    palette_at = 14 + header_size
    count = colours or 1 << bits
    palette = [struct.unpack_from("<BBB", data, palette_at + 4 * i)[::-1] for i in range(count)]
    stride = (width * bits + 31) // 32 * 4
    rows = []
    for y in range(abs(height)):
        row = data[bits_at + y * stride:bits_at + (y + 1) * stride]
        indices = [b >> s & 0xF for b in row for s in (4, 0)] if bits == 4 else list(row)
        rows.append([palette[i] for i in indices[:width]])
    if height > 0:
        rows.reverse()   # stored bottom row first
    return width, abs(height), rows


def crop_black(rows):
    """The rows cut to the smallest box holding every pixel that is not black."""
    lit = [(x, y) for y, row in enumerate(rows) for x, c in enumerate(row) if c != (0, 0, 0)]
    if not lit:
        raise SystemExit("the frame is black all over")
    xs, ys = [x for x, _ in lit], [y for _, y in lit]
    return [row[min(xs):max(xs) + 1] for row in rows[min(ys):max(ys) + 1]]


def write_bmp(path, rows):
    """A 24-bit BMP of rows of (r, g, b), top to bottom."""
    width, height = len(rows[0]), len(rows)
    stride = (3 * width + 3) // 4 * 4
    pixels = b"".join(bytes(c for r, g, b in row for c in (b, g, r)).ljust(stride, b"\0") for row in reversed(rows))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + pixels)


def main():
    frame_path, out_path = sys.argv[1:3]
    frame = crop_black(read_paletted_bmp(frame_path)[2])
    width, height = len(frame[0]), len(frame)
    canvas = [[(0, 0, 0)] * WIDTH for _ in range(HEIGHT)]
    left, top = (WIDTH - SCALE * width) // 2, (HEIGHT - SCALE * height) // 2
    if left < 0 or top < 0:
        raise SystemExit(f"{frame_path}: too large for {WIDTH} x {HEIGHT} at {SCALE} times")
    for y in range(SCALE * height):
        for x in range(SCALE * width):
            canvas[top + y][left + x] = frame[y // SCALE][x // SCALE]
    write_bmp(out_path, canvas)


if __name__ == "__main__":
    main()
