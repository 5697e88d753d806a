# SPDX-License-Identifier: MIT
"""kestro /s natively on weston: on its headless backend it covers the output (no seat there:
nothing can be injected); on its x11 backend, two outputs at scale 2, the figure crisp on the
first, the second black, and the fourth key ends it."""
import unittest

from kestro_client import BLACK, in_blocks, shows_figure, start_kestro
from wayland_harness import CAP, FILL_COLOUR, BedTestCase, Weston, WestonX11


class KestroOnWestonTest(BedTestCase):
    def test_headless_it_covers_the_output(self):
        bed = self.open_bed(Weston)
        terminal = bed.start_filled_terminal()
        bed.screenshot_until(0, terminal, lambda i: i.share(FILL_COLOUR) > 0.9, "the terminal")
        kestro = start_kestro(bed)
        kestro.wait_for(lambda c: c.presented(1280, 720), "a full-screen frame")
        shot = bed.screenshot_until(0, kestro, lambda i: i.share(FILL_COLOUR) == 0 and shows_figure(i), "the figure")
        self.keep(shot, "kestro_weston.png")

    def test_x11_backend_two_outputs_at_scale_2_and_keys(self):
        bed = self.open_bed(WestonX11, outputs=2, scale=2)
        kestro = start_kestro(bed)
        kestro.wait_for(lambda c: c.presented(2560, 1440) and c.keyboard_focus, "full-screen frames, focused")
        # A nested compositor's window can be read while it is half updated (seen under load:
        # the figure's top from one frame, its legs from the next, torn at an odd row), so the
        # check is on a look that shows one whole frame: none ever does unless drawn in 2x2 blocks.
        first = bed.screenshot_until(0, kestro, lambda i: shows_figure(i) and in_blocks(i, 2), "the figure in 2x2 blocks")
        self.keep(first, "kestro_weston_x11_scale2.png")
        self.assertEqual(bed.screenshot(1).share(BLACK), 1, "the second output is not all black")
        bed.key("a", "s", "d", "f")
        self.assertEqual(kestro.proc.wait(CAP), 0)


if __name__ == "__main__":
    unittest.main()
