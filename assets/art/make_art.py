#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Draws every picture of assets/ from the text sources beside this script.

    python3 assets/art/make_art.py [OUTPUT_DIR]     (default: assets/)

Writes frames/<Set>_<i>.bmp, banner.bmp, kestro.ico and blank.cur. The output
depends on the sources alone, byte for byte, so the committed pictures can be
checked against a fresh run. Uses Python's standard library only.
"""
import os
import sys

sys.dont_write_bytecode = True     # keep the source tree clean when tests run this
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import banner      # noqa: E402
import formats     # noqa: E402
import poses       # noqa: E402
from canvas import parse_grid    # noqa: E402
from figure import Figure, Heads, Pose     # noqa: E402

# The frames' palette, in this order; index 15 is a second black that no frame uses.
FRAME_PALETTE = [
    (0, 0, 0), (32, 32, 160), (32, 64, 192), (64, 64, 224), (128, 0, 0), (224, 224, 224),
    (96, 96, 224), (224, 160, 128), (160, 96, 64), (128, 128, 128), (64, 64, 64),
    (160, 160, 160), (224, 0, 0), (224, 128, 0), (224, 160, 0), (0, 0, 0),
]

# The standard 16-colour palette of icons.
ICON_PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
    (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]

# The icon is drawn in the frames' colours (icon.txt); each becomes a 2 x 2
# pattern of icon colours (top left, top right, bottom left, bottom right), so
# skin and hair keep their tones in the standard palette.
ICON_PATTERNS = {
    0: (0, 0, 0, 0), 1: (4, 4, 4, 4), 2: (4, 12, 12, 4), 3: (12, 4, 4, 12), 4: (1, 1, 1, 1),
    5: (15, 15, 15, 15), 6: (12, 12, 12, 12), 7: (15, 11, 9, 15), 8: (9, 1, 1, 11),
    13: (11, 9, 9, 11), 14: (11, 11, 11, 11),
}

FRAME_HEIGHT = 53
FRAME_WIDTH = {'Image2': 40}       # every other set is 55 wide


def read(name):
    with open(os.path.join(HERE, name), encoding='ascii') as f:
        return f.read()


def draw_frames():
    """Frame file name -> (width, height, palette indices)."""
    heads = Heads(read('heads.txt'))
    pose_table, frame_list = poses.read(read('poses.txt'))
    out = {}
    for set_name, index, pose_name, patches in frame_list:
        width = FRAME_WIDTH.get(set_name, 55)
        canvas = Figure(Pose(pose_table[pose_name]), heads, width, FRAME_HEIGHT).draw()
        for x, y, grid in patches:
            canvas.blit(grid, x, y)
        out['frames/%s_%d.bmp' % (set_name, index)] = (width, FRAME_HEIGHT, canvas.pix)
    return out


def draw_icon():
    rows = [line for line in read('icon.txt').splitlines() if line and not line.startswith('#')]
    grid = parse_grid(rows)
    assert len(grid) == 32 and all(len(r) == 32 for r in grid), 'icon.txt must be 32 x 32'
    return [ICON_PATTERNS[c or 0][(y % 2) * 2 + x % 2] for y, row in enumerate(grid) for x, c in enumerate(row)]


def build(out_dir):
    files = {}
    for name, (w, h, pix) in draw_frames().items():
        files[name] = formats.bmp4(pix, w, h, FRAME_PALETTE)
    files['banner.bmp'] = formats.bmp24(banner.draw(read('font.txt')), banner.WIDTH, banner.HEIGHT)
    files['kestro.ico'] = formats.ico4(draw_icon(), ICON_PALETTE)
    files['blank.cur'] = formats.blank_cur()
    for name, data in sorted(files.items()):
        path = os.path.join(out_dir, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'wb') as f:
            f.write(data)
    return sorted(files)


if __name__ == '__main__':
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(HERE)
    written = build(target)
    print('wrote %d pictures to %s' % (len(written), target))
