# SPDX-License-Identifier: MIT
"""Kestro.scr at twice the density (LogPixels = 192, the DPI the user sets in
Windows; Wine reports it for every monitor): the saver's pictures and the
options dialog, its text and controls, drawn twice as large, each picture pixel
a crisp 2x2 block.

usage: scale_test.py   (environment: see wine_harness.settings)
"""
import os
import subprocess
import unittest

import wine_harness

SCALE = 2
DESKTOP = r"HKCU\Control Panel\Desktop"
DIALOG_AREA = (62, 132, 253, 224)   # the dialog's working area at 96 DPI
TALLEST_FRAME = 53                  # in picture pixels


def lit_rows(picture):
    """How many rows of a picture file hold a pixel that is not black."""
    box = subprocess.run(["convert", picture, "-trim", "-format", "%@", "info:"], check=True,
                         capture_output=True, text=True, timeout=60).stdout   # WxH+X+Y
    return int(box.split("x")[1].split("+")[0])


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
    registry = [(DESKTOP, "LogPixels", "192", "REG_DWORD")]

    def test_figure_and_banner_twice_their_height_in_crisp_blocks(self):
        _, windows = self.start("/s")
        self.assertEqual(self.server.geometry(windows[0]), (0, 0) + wine_harness.SCREEN, "the monitor, to the pixel")
        banner = SCALE * lit_rows(os.path.join(self.assets, "banner.bmp"))
        banner_seen = figure_seen = False
        for look in range(300):
            if banner_seen and figure_seen:
                break
            shot = self.server.screenshot()
            self.assertTrue(in_blocks(shot, SCALE), f"a picture pixel is not a 2x2 block, look {look}")
            lit = shot.lit_box()
            if lit is None:
                continue
            banner_seen = banner_seen or lit[3] == banner
            if banner_seen and lit[3] <= SCALE * TALLEST_FRAME:   # the figure alone
                self.assertGreater(lit[3], TALLEST_FRAME, f"the figure is not enlarged, look {look}")
                figure_seen = True
        self.server.screenshot(os.path.join(self.out_dir, "scale-saver.png"))
        self.assertTrue(banner_seen, f"the banner never showed {banner} pixels high")
        self.assertTrue(figure_seen, "the figure never showed alone")

    def test_dialog_twice_its_size(self):
        _, windows = self.start("/c")
        self.assertEqual(self.server.geometry(windows[0]), tuple(SCALE * v for v in DIALOG_AREA))
        x, y, w, h = (SCALE * v for v in DIALOG_AREA)
        around_picture = (x + 30, y + 300, 80, 120)   # below the frame, left of the label
        picture = wine_harness.wait_until(lambda: self.server.screenshot().crop(around_picture).lit_box(), 20)
        self.server.screenshot(os.path.join(self.out_dir, "scale-dialog.png"))
        self.assertIsNotNone(picture, "the dialog's picture shows")
        self.assertGreater(picture[3], TALLEST_FRAME, "the dialog's picture is not enlarged")


if __name__ == "__main__":
    unittest.main()
