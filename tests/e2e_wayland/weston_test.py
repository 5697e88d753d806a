# SPDX-License-Identifier: MIT
"""The test bed on weston: its headless backend (screenshots, no seat, so no input), and its
x11 backend in a private Xvfb (two outputs, scale 2, input through the X server)."""
import unittest

from wayland_harness import FILL_COLOUR, BedTestCase, Unsupported, Weston, WestonX11

KEY_A, BTN_LEFT = 30, 0x110


class WestonTest(BedTestCase):
    def test_headless_shows_a_full_screen_client_at_any_scale(self):
        for scale in (1, 2):
            with self.subTest(scale=scale):
                bed = self.open_bed(Weston, scale=scale)
                (output,) = bed.outputs()
                self.assertEqual((output.width, output.height, output.scale, output.mode),
                                 (1280, 720, scale, (1280 * scale, 720 * scale)))
                terminal = bed.start_filled_terminal()
                terminal.wait_for(lambda c: c.presented(*output.mode), "a frame the size of the output")
                shot = bed.screenshot_until(0, terminal, lambda i: i.share(FILL_COLOUR) > 0.9, "the terminal")
                self.assertEqual((shot.width, shot.height), output.mode)
                self.keep(shot, f"weston_scale{scale}.png")
                self.close_bed(bed)

    def test_headless_has_no_seat_to_inject_into(self):
        bed = self.open_bed(Weston)
        self.assertNotIn("'wl_seat'", bed.wayland_info())
        with self.assertRaises(Unsupported):
            bed.key("a")
        with self.assertRaises(Unsupported):
            Weston(outputs=2)

    def test_x11_backend_two_outputs_at_scale_2_and_input(self):
        bed = self.open_bed(WestonX11, outputs=2, scale=2)
        outputs = bed.outputs()
        self.assertEqual([(o.x, o.width, o.scale, o.mode) for o in outputs],
                         [(0, 1280, 2, (2560, 1440)), (1280, 1280, 2, (2560, 1440))])
        terminal = bed.start_filled_terminal()
        terminal.wait_for(lambda c: c.presented(2560, 1440), "a full-screen frame")
        shot = bed.screenshot_until(0, terminal, lambda i: i.share(FILL_COLOUR) > 0.9, "the terminal")
        self.keep(shot, "weston_x11_output0.png")
        self.assertEqual(bed.screenshot(1).share(FILL_COLOUR), 0, "the second output shows the terminal too")

        # Input, through the X server, to the client under the pointer (weston's focus follows clicks).
        bed.move(200, 200)
        terminal.wait_for(lambda c: c.pointer_inside, "the pointer entering the terminal")
        bed.click(1)
        terminal.wait_for(lambda c: c.buttons == [(BTN_LEFT, 1), (BTN_LEFT, 0)] and c.keyboard_focus, "a click")
        bed.key("a")
        terminal.wait_for(lambda c: c.keys == [(KEY_A, 1), (KEY_A, 0)], "the key a")

if __name__ == "__main__":
    unittest.main()
