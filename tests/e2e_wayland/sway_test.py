# SPDX-License-Identifier: MIT
"""The test bed on sway (headless backend): outputs and scale, screenshots per output, keys,
clicks and moves reaching a client, Xwayland on and off, swayidle, and nothing left behind."""
import os
import unittest

from wayland_harness import FILL_COLOUR, BedTestCase, Sway

KEY_CODES = {"a": 30, "s": 31, "d": 32, "f": 33}   # evdev
BTN_LEFT, BTN_RIGHT = 0x110, 0x111


class SwayTest(BedTestCase):
    def test_a_full_screen_client_fills_its_output_and_no_other(self):
        for scale in (1, 2):
            with self.subTest(scale=scale):
                bed = self.open_bed(Sway, outputs=2, scale=scale)
                outputs = bed.outputs()
                self.assertEqual([(o.width, o.height, o.scale) for o in outputs], [(1280, 720, scale)] * 2)
                self.assertEqual([o.mode for o in outputs], [(1280 * scale, 720 * scale)] * 2)
                self.assertEqual((outputs[1].x, outputs[1].y), (1280, 0))
                terminal = bed.start_filled_terminal()
                terminal.wait_for(lambda c: c.presented(*outputs[0].mode), "a frame the size of the output")
                shot = bed.screenshot_until(0, terminal, lambda i: i.share(FILL_COLOUR) > 0.9, "the terminal")
                self.assertEqual((shot.width, shot.height), outputs[0].mode)
                self.keep(shot, f"sway_scale{scale}_output0.png")
                other = bed.screenshot(1)
                self.assertEqual(other.share(FILL_COLOUR), 0, "the second output shows the terminal too")
                self.close_bed(bed)

    def test_the_second_output_takes_a_client_of_its_own(self):
        bed = self.open_bed(Sway, outputs=2)
        second = bed.sway_outputs()[1]["name"]
        bed.swaymsg("focus", "output", second)
        terminal = bed.start_filled_terminal()
        terminal.wait_for(lambda c: c.presented(1280, 720), "a full-screen frame")
        bed.screenshot_until(1, terminal, lambda i: i.share(FILL_COLOUR) > 0.9, "the terminal on the second output")
        self.assertEqual(bed.screenshot(0).share(FILL_COLOUR), 0)

    def test_keys_clicks_and_moves_reach_the_focused_client(self):
        bed = self.open_bed(Sway)
        wev = bed.start_client(["wev"])
        wev.wait_for(lambda c: c.keyboard_focus, "the keyboard focus")
        bed.key("a", "s", "d", "f")
        expected = [(KEY_CODES[k], state) for k in "asdf" for state in (1, 0)]
        wev.wait_for(lambda c: c.keys == expected, f"the keys {expected}")
        bed.move(300, 200)
        wev.wait_for(lambda c: c.pointer_inside, "the pointer entering the window")
        moved = wev.motions
        bed.move(310, 210)
        wev.wait_for(lambda c: c.motions > moved, "a motion on the window")
        bed.click(1)
        bed.click(3)
        wev.wait_for(lambda c: c.buttons == [(BTN_LEFT, 1), (BTN_LEFT, 0), (BTN_RIGHT, 1), (BTN_RIGHT, 0)],
                     "a left and a right click")

    def test_xwayland_on_and_off(self):
        with_x = self.open_bed(Sway, xwayland=True)
        self.assertRegex(with_x.env.get("DISPLAY", ""), r"^:\d+$")
        # Xwayland starts on the first X client and answers it.
        self.assertIn("vendor string", with_x.run(["xdpyinfo"]))
        socket = f"/tmp/.X11-unix/X{with_x.env['DISPLAY'][1:]}"
        self.assertTrue(os.path.exists(socket))
        self.close_bed(with_x)
        self.assertFalse(os.path.exists(socket), "Xwayland's socket stays behind")
        self.assertFalse(os.path.exists(f"/tmp/.X{with_x.env['DISPLAY'][1:]}-lock"), "Xwayland's lock stays behind")

        without_x = self.open_bed(Sway, xwayland=False)
        self.assertNotIn("DISPLAY", without_x.env)

    def test_swayidle_runs_its_command_when_idle_and_its_resume_on_input(self):
        bed = self.open_bed(Sway)
        events = bed.fifo("idle")
        idle = bed.spawn(["swayidle", "-w", "timeout", "1", f"echo idle > {events}",
                          "resume", f"echo resumed > {events}"])
        self.assertEqual(bed.read_fifo_line(events, idle, "swayidle's timeout"), "idle")
        bed.key("a")
        self.assertEqual(bed.read_fifo_line(events, idle, "swayidle's resume"), "resumed")


if __name__ == "__main__":
    unittest.main()
