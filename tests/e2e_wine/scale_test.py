# SPDX-License-Identifier: MIT
"""Kestro.scr at twice the density (LogPixels = 192, the DPI the user sets in
Windows; Wine reports it for every monitor): the saver's pictures and the
options dialog, its text and controls, drawn twice as large, each picture pixel
a crisp 2x2 block. One look at the running saver, once it shows the state the
check is about: the figure whole. (The banner shows for 1.7 s in every 64: a
look on a loaded machine can take longer than that, so it is no state to wait
for.)

usage: scale_test.py   (environment: see wine_harness.settings)
"""
import glob
import os
import subprocess
import unittest

import scenarios
import wine_harness

SCALE = scenarios.number("scale", "factor")
DESKTOP = r"HKCU\Control Panel\Desktop"
DIALOG_AREA = scenarios.box("dialog", "area")             # the dialog's working area at 96 DPI
LARGEST_FRAME = scenarios.box("saver", "largest_frame")   # in picture pixels


def lit_rows(*pictures):
    """How many rows of each picture file hold a pixel that is not black."""
    boxes = subprocess.run(["convert", *pictures, "-trim", "-format", "%@\n", "info:"], check=True,
                           capture_output=True, text=True, timeout=60).stdout.split()   # WxH+X+Y each
    return [int(box.split("x")[1].split("+")[0]) for box in boxes]


def whole_figure(shot, lit):
    """Whether what is lit lies a frame's size (enlarged) away from every edge, so that no part of
    a frame's picture can be cut off: a figure cut at an edge, or none at all (a row's end lies
    beyond the screen's edge at this scale), shows nothing the check is about."""
    w, h = SCALE * LARGEST_FRAME[0], SCALE * LARGEST_FRAME[1]
    return lit is not None and lit[2] <= w and lit[3] <= h and lit[0] >= w and lit[1] >= h and \
        lit[0] + lit[2] <= shot.width - w and lit[1] + lit[3] <= shot.height - h


def in_blocks(shot, scale):
    """Whether every aligned block of scale x scale pixels is one colour."""
    stride = 3 * shot.width
    for y in range(0, shot.height - scale + 1, scale):
        row = shot.rgb[y * stride:(y + 1) * stride]
        # Within a row: each block's pixels repeat its first.
        firsts = b"".join(row[x * 3:x * 3 + 3] * scale for x in range(0, shot.width - scale + 1, scale))
        width = len(firsts)
        for dy in range(scale):
            if shot.rgb[(y + dy) * stride:(y + dy) * stride + width] != firsts:
                return False
    return True


class TwiceTheDensity(wine_harness.WineTestCase):
    registry = [(DESKTOP, "LogPixels", scenarios.text("scale", "dpi"), "REG_DWORD")]

    def test_figure_twice_its_height_in_crisp_blocks(self):
        _, windows = self.start("/s")
        self.assertEqual(self.server.geometry(windows[0]), (0, 0) + wine_harness.SCREEN, "the monitor, to the pixel")
        frames = glob.glob(os.path.join(self.assets, scenarios.text("saver", "frame_pictures"), "*.bmp"))
        heights = set(lit_rows(*frames))

        def looked():
            shot = self.server.screenshot()
            lit = shot.lit_box()
            return (shot, lit) if whole_figure(shot, lit) else None

        found = wine_harness.wait_until(looked, scenarios.number("caps", "look_seconds"))
        self.assertIsNotNone(found, "the figure never showed whole")
        shot, lit = found
        self.server.screenshot(os.path.join(self.out_dir, "scale-saver.png"))
        self.assertTrue(in_blocks(shot, SCALE), "a picture pixel is not a 2x2 block")
        self.assertTrue(lit[3] % SCALE == 0 and lit[3] // SCALE in heights,
                        f"the figure is {lit[3]} pixels high, not twice a frame's height")

    def test_dialog_twice_its_size(self):
        _, windows = self.start("/c")
        self.assertEqual(self.server.geometry(windows[0]), tuple(SCALE * v for v in DIALOG_AREA))
        x, y, w, h = (SCALE * v for v in DIALOG_AREA)
        around_picture = (x + 30, y + 300, 80, 120)   # below the frame, left of the label
        picture = wine_harness.wait_until(lambda: self.server.screenshot().crop(around_picture).lit_box(),
                                          scenarios.number("caps", "look_seconds"))
        self.server.screenshot(os.path.join(self.out_dir, "scale-dialog.png"))
        self.assertIsNotNone(picture, "the dialog's picture shows")
        self.assertGreater(picture[3], LARGEST_FRAME[1], "the dialog's picture is not enlarged")


if __name__ == "__main__":
    unittest.main()
