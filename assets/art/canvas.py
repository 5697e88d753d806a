# SPDX-License-Identifier: MIT
"""A paletted canvas and the few drawing operations the figure and icon need."""
import math


def parse_grid(lines):
    """Text rows, one character a pixel: '.' is see-through, 0-9 and a-f are palette indices."""
    rows = []
    for line in lines:
        rows.append([None if c == '.' else int(c, 16) for c in line])
    width = max(len(r) for r in rows)
    return [r + [None] * (width - len(r)) for r in rows]


class Canvas:
    def __init__(self, width, height, fill=0):
        self.width, self.height = width, height
        self.pix = [fill] * (width * height)

    def get(self, x, y):
        if 0 <= x < self.width and 0 <= y < self.height:
            return self.pix[y * self.width + x]
        return None

    def set(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pix[y * self.width + x] = colour

    def blit(self, grid, left, top):
        for dy, row in enumerate(grid):
            for dx, c in enumerate(row):
                if c is not None:
                    self.set(left + dx, top + dy, c)

    def mirrored(self):
        out = Canvas(self.width, self.height)
        for y in range(self.height):
            row = self.pix[y * self.width:(y + 1) * self.width]
            out.pix[y * self.width:(y + 1) * self.width] = row[::-1]
        return out

    def bounds(self, background=0):
        """(left, top, right, bottom) of the pixels that are not background, inclusive."""
        xs = [i % self.width for i, c in enumerate(self.pix) if c != background]
        ys = [i // self.width for i, c in enumerate(self.pix) if c != background]
        return min(xs), min(ys), max(xs), max(ys)

    def shifted(self, dx, dy):
        out = Canvas(self.width, self.height)
        for y in range(self.height):
            for x in range(self.width):
                c = self.get(x - dx, y - dy)
                if c is not None:
                    out.pix[y * self.width + x] = c
        return out


def _closest_on_segment(px, py, ax, ay, bx, by):
    vx, vy = bx - ax, by - ay
    length2 = vx * vx + vy * vy
    t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((px - ax) * vx + (py - ay) * vy) / length2))
    return ax + t * vx, ay + t * vy, t


def capsule_mask(a, b, ra, rb):
    """Pixels (x, y) -> surface normal (nx, ny) of a tapered capsule from a to b.

    Pixel centres sit on whole coordinates; a pixel is inside when its distance
    to the axis is at most the radius there (ra at a, rb at b)."""
    (ax, ay), (bx, by) = a, b
    reach = max(ra, rb) + 1
    mask = {}
    for y in range(math.floor(min(ay, by) - reach), math.ceil(max(ay, by) + reach) + 1):
        for x in range(math.floor(min(ax, bx) - reach), math.ceil(max(ax, bx) + reach) + 1):
            cx, cy, t = _closest_on_segment(x, y, ax, ay, bx, by)
            r = ra + (rb - ra) * t
            d = math.hypot(x - cx, y - cy)
            if d <= r + 1e-9:
                mask[(x, y)] = ((x - cx) / r, (y - cy) / r) if d > 0 else (0.0, 0.0)
    return mask


def paint_mask(canvas, mask, fill, outline, shade=None, light=(0.6, -0.8), shade_below=-0.35):
    """Paints a part: an outline where the mask meets what lies outside it, the
    fill inside, and the shade on the side turned away from the light."""
    for (x, y), (nx, ny) in mask.items():
        edge = any((x + dx, y + dy) not in mask for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
        if edge:
            colour = outline
        elif shade is not None and nx * light[0] + ny * light[1] < shade_below:
            colour = shade
        else:
            colour = fill
        canvas.set(x, y, colour)


def outline_figure(canvas, colour, background=0):
    """Rings the whole figure with one colour: every background pixel that touches it."""
    ring = []
    for y in range(canvas.height):
        for x in range(canvas.width):
            if canvas.get(x, y) != background:
                continue
            if any(canvas.get(x + dx, y + dy) not in (None, background)
                   for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))):
                ring.append((x, y))
    for x, y in ring:
        canvas.set(x, y, colour)
