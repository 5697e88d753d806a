# SPDX-License-Identifier: MIT
"""The test bed on mutter: headless with virtual monitors (input through its RemoteDesktop D-Bus
API, no screenshot without PipeWire), and nested in a private Xvfb (two monitors, scale 2,
screenshots, input through the X server)."""
import unittest

from wayland_harness import CAP, FILL_COLOUR, BedTestCase, Mutter, MutterX11, NotReady, Unsupported

KEY_A, BTN_LEFT = 30, 0x110
MOTION_TRIES, MOTION_WAIT = 6, CAP / 6


class MutterTest(BedTestCase):
    def test_headless_virtual_monitors_side_by_side(self):
        bed = self.open_bed(Mutter, outputs=2)
        outputs = bed.outputs()
        self.assertEqual([(o.x, o.width, o.height, o.scale) for o in outputs], [(0, 1280, 720, 1), (1280, 1280, 720, 1)])
        with self.assertRaises(Unsupported):
            Mutter(scale=2)

    def test_headless_takes_a_full_screen_client_and_remote_desktop_input(self):
        # One monitor: with two, the client may open on one and the pointer sit on the other.
        bed = self.open_bed(Mutter)
        terminal = bed.start_filled_terminal()
        terminal.wait_for(lambda c: c.presented(1280, 720) and c.keyboard_focus, "a full-screen frame, focused")
        with self.assertRaises(Unsupported):
            bed.screenshot(0)
        bed.key("a")
        terminal.wait_for(lambda c: c.keys == [(KEY_A, 1), (KEY_A, 0)], "the key a")
        # Under load mutter may pass over a relative motion before its pointer has a place on
        # the monitor (seen: no enter, no motion, nothing in its log): move again, back and
        # forth, until the terminal hears of the pointer.
        for attempt in range(MOTION_TRIES):
            bed.motion(*((5, 5) if attempt % 2 == 0 else (-5, -5)))
            try:
                terminal.wait_for(lambda c: c.pointer_inside or c.motions > 0, "the pointer on the terminal",
                                  seconds=MOTION_WAIT)
                break
            except NotReady:
                if attempt == MOTION_TRIES - 1:
                    raise
        bed.click(1)
        terminal.wait_for(lambda c: c.buttons == [(BTN_LEFT, 1), (BTN_LEFT, 0)], "a click")

    def test_nested_two_monitors_at_scale_2_screenshots_and_input(self):
        bed = self.open_bed(MutterX11, outputs=2, scale=2)
        outputs = bed.outputs()
        self.assertEqual([(o.scale, o.mode) for o in outputs], [(2, (2560, 1440))] * 2)
        terminal = bed.start_filled_terminal()
        terminal.wait_for(lambda c: c.presented(2560, 1440), "a full-screen frame")
        shot = bed.screenshot_until(0, terminal, lambda i: i.share(FILL_COLOUR) > 0.9, "the terminal")
        self.keep(shot, "mutter_nested_output0.png")
        self.assertEqual(bed.screenshot(1).share(FILL_COLOUR), 0, "the second monitor shows the terminal too")
        bed.move(200, 200)
        terminal.wait_for(lambda c: c.pointer_inside, "the pointer entering the terminal")
        bed.click(1)
        bed.key("a")
        terminal.wait_for(lambda c: c.buttons == [(BTN_LEFT, 1), (BTN_LEFT, 0)] and
                          c.keys == [(KEY_A, 1), (KEY_A, 0)], "a click and the key a")


if __name__ == "__main__":
    unittest.main()
