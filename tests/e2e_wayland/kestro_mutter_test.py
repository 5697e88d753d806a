# SPDX-License-Identifier: MIT
"""kestro /s natively on mutter: headless (no screenshots without PipeWire), it runs full screen
with the keyboard and four keys end it; nested in an X server, two monitors
at scale 2, the figure crisp on the first, the second black, and the fourth click ends it."""
import unittest

from kestro_client import BLACK, frames_after, in_blocks, shows_figure, start_kestro
from wayland_harness import CAP, BedTestCase, Mutter, MutterX11, NotReady

MOVE_TRIES = 6


class KestroOnMutterTest(BedTestCase):
    def test_headless_it_runs_full_screen_and_the_fourth_key_ends_it(self):
        # Only that four keys end it: mutter's RemoteDesktop API sends a key's press and release
        # as two calls, and on a loaded machine the gap may pass the keyboard's repeat delay, so
        # a key may count twice (as a held key does). Three keys not ending it is shown on sway,
        # whose virtual keyboard sends both at once.
        bed = self.open_bed(Mutter)
        kestro = start_kestro(bed)
        kestro.wait_for(lambda c: c.presented(1280, 720) and c.keyboard_focus, "a full-screen frame, focused")
        for key in "asdf":
            bed.key(key)
        self.assertEqual(kestro.proc.wait(CAP), 0)

    def test_nested_two_monitors_at_scale_2_and_clicks(self):
        bed = self.open_bed(MutterX11, outputs=2, scale=2)
        kestro = start_kestro(bed)
        kestro.wait_for(lambda c: c.presented(2560, 1440), "a full-screen frame")
        # Nested mutter under load passes over the first moves through its X server (seen):
        # moved again, elsewhere each time, until one reaches kestro.
        for attempt in range(MOVE_TRIES):
            bed.move(200 + 10 * attempt, 200)
            try:
                kestro.wait_for(lambda c: c.pointer_inside, "the pointer over kestro", seconds=CAP / MOVE_TRIES)
                break
            except NotReady:
                if attempt == MOVE_TRIES - 1:
                    raise
        frames_after(kestro)   # and hidden
        # A nested compositor's window can be read while it is half updated (seen under load:
        # the figure's top from one frame, its legs from the next, torn at an odd row), so the
        # check is on a look that shows one whole frame: none ever does unless drawn in 2x2 blocks.
        first = bed.screenshot_until(0, kestro, lambda i: shows_figure(i) and in_blocks(i, 2), "the figure in 2x2 blocks")
        self.keep(first, "kestro_mutter_nested_scale2.png")
        self.assertEqual(bed.screenshot(1).share(BLACK), 1, "the second monitor is not all black")
        for _ in range(4):
            bed.click(1)
        self.assertEqual(kestro.proc.wait(CAP), 0)


if __name__ == "__main__":
    unittest.main()
