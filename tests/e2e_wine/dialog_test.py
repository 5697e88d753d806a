# SPDX-License-Identifier: MIT
"""The options dialog of Kestro.scr ("/c") under Wine: its look, and every way it ends.

usage: dialog_test.py   (environment: see wine_harness.settings)
"""
import os
import shutil
import tempfile
import unittest

import scenarios
import wine_harness

TITLE = scenarios.text("dialog", "title")
AREA = scenarios.box("dialog", "area")   # the working area on the screen, pixels
BLUE, DARK_BLUE = (0, 0, 255), (0, 0, 192)


def on_screen(x, y, w, h):
    """A box given inside the working area, on the screen."""
    return AREA[0] + x, AREA[1] + y, w, h


class Dialog(wine_harness.WineTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.icon = wine_harness.icon_pixels(os.path.join(cls.assets, "kestro.ico"))

    def open_dialog(self, scr=None):
        proc = self.wine.start("/c", scr=scr)
        self.addCleanup(wine_harness.stop, proc)
        windows = wine_harness.wait_until(lambda: self.server.windows(name=TITLE), wine_harness.WINDOW_CAP)
        self.assertEqual(len(windows), 1, "one window titled " + TITLE)
        return proc, windows[0]

    def assert_ends(self, proc):
        self.assertEqual(wine_harness.wait_until(lambda: proc.poll() is not None, wine_harness.END_CAP), True, "the program ended")
        self.assertEqual(proc.returncode, 0)

    def test_layout(self):
        proc, window = self.open_dialog()
        # Without a window manager the X window is the working area alone.
        self.assertEqual(self.server.geometry(window), AREA)
        self.assertEqual(self.server.window_icons(window).get((32, 32)), self.icon, "the program's icon")
        wine_harness.wait_until(lambda: self.server.screenshot().count(BLUE, on_screen(24, 24, 217, 81)), wine_harness.LOOK_CAP)
        shot = self.server.screenshot(os.path.join(self.out_dir, "dialog.png"))
        self.assertEqual(shot.pixel(AREA[0] + 2, AREA[1] + 2), (0, 0, 0), "black background")
        self.assertGreater(shot.count(BLUE, on_screen(8, 0, 241, 16)), 20, "Frame1's caption is blue")
        self.assertGreater(shot.count(BLUE, on_screen(32, 32, 193, 57)), 200, "Label1's large blue text")
        self.assertGreater(shot.count(DARK_BLUE, on_screen(64, 152, 189, 57)), 100, "Label2's dark blue text")
        beyond = (AREA[0] + AREA[2], AREA[1] + 152, 40, 57)
        self.assertEqual(shot.count(DARK_BLUE, beyond), 0, "Label2 is cut off at the working area's edge")
        button = on_screen(*scenarios.box("dialog", "okay_button"))
        self.assertNotEqual(shot.pixel(button[0] + 4, button[1] + 4), (0, 0, 0), "the Okay button is drawn")
        # Common controls 6 (the manifest asks for them) draw the default button in the visual style:
        # under Wine's default theme its edge is blue, where the classic button's edges are grey.
        edge = [shot.pixel(x, y) for x in range(button[0], button[0] + button[2])
                for y in (button[1], button[1] + 1, button[1] + button[3] - 2, button[1] + button[3] - 1)]
        self.assertTrue(any(b > 200 and r < 100 and b > g + 50 for r, g, b in edge), "a themed Okay button")

    def test_ways_to_end(self):
        button = scenarios.box("dialog", "okay_button")
        button_centre = (AREA[0] + button[0] + button[2] // 2, AREA[1] + button[1] + button[3] // 2)
        ways = {
            "Enter": lambda w: self.server.key("Return", w),
            "Space on the focused button": lambda w: self.server.key("space", w),
            "click on Okay": lambda w: self.server.click(1, at=button_centre),
            "closing the window (Alt+F4)": lambda w: self.server.key("alt+F4", w),
        }
        for name, act in ways.items():
            with self.subTest(name):
                proc, window = self.open_dialog()
                act(window)
                self.assert_ends(proc)

    def test_program_path_with_a_blank(self):
        # Windows quotes such a path on the command line; the switch after it still counts.
        with tempfile.TemporaryDirectory(prefix="kestro with blank ") as folder:
            scr = shutil.copy(self.wine.scr, os.path.join(folder, "Kestro.scr"))
            proc, window = self.open_dialog(scr)
            self.server.key("Return", window)
            self.assert_ends(proc)

    def test_other_input_changes_nothing(self):
        proc, window = self.open_dialog()
        self.server.key("Escape", window)
        for x, y in [(8 + 10, 8 + 60), (32 + 20, 32 + 10), (8 + 20, 152 + 20), (64 + 20, 152 + 10)]:   # frame, labels, picture
            self.server.click(1, at=(AREA[0] + x, AREA[1] + y))
        # Two pings: the first is answered once the dialog's thread has taken the clicks in, the
        # second once it has come back for more, after it has handled them.
        for _ in range(2):
            self.assertTrue(self.server.answers_ping(window), "the dialog is there to answer")
        self.assertIsNone(proc.poll(), "still open")
        self.assertEqual(self.server.windows(name=TITLE), [window], "still shown")
        self.server.key("Return", window)
        self.assert_ends(proc)


if __name__ == "__main__":
    unittest.main(verbosity=2)
