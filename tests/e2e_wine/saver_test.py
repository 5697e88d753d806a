# SPDX-License-Identifier: MIT
"""The saver of Kestro.scr ("/s") under Wine: the screen it covers, the moving
figure, the blank pointer, the input that ends it, and the rule of one copy.

usage: saver_test.py   (environment: see wine_harness.settings)
"""
import os
import unittest

import scenarios
import wine_harness

SCREEN = wine_harness.SCREEN
DIALOG_TITLE = scenarios.text("dialog", "title")
WHITE, BLUE = (255, 255, 255), (0, 0, 255)
BANNER, NO_BANNER = 20000, 5000   # white pixels on the screen: the whole banner has some 75000

# The inputs of each kind before the one that ends the saver, interleaved, each
# another key, button or place; a system key (Alt) and an X button among them.
ENDING = scenarios.number("input", "ending_count")
KEYS, BUTTONS = ["a", "alt", "F1", "b", "c"], [1, 3, 9, 2, 1]


def place(i):
    return 100 + 120 * i, 100 + 60 * i


EARLIER = [what for i in range(ENDING - 1) for what in (("key", KEYS[i]), ("button", BUTTONS[i]), ("move", place(i)))]
ENDING_INPUT = {"key": ("key", "Return"), "button": ("button", 8), "move": ("move", place(ENDING - 1))}


class Saver(wine_harness.WineTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.icon = wine_harness.icon_pixels(os.path.join(cls.assets, "kestro.ico"))

    def start_saver(self):
        proc, windows = self.start("/s")
        return proc, windows[0]

    def assert_running(self, proc, why):
        """Still running once it has handled what it was sent: it does so before it draws its
        next step, but Wine may put a step drawn before on the screen after it, so two go by."""
        self.saver_steps(2)
        self.assertIsNone(proc.poll(), why)

    def give(self, what):
        kind, value = what
        if kind == "key":
            self.server.key(value)   # the saver covers the screen, so it has the keyboard
        elif kind == "button":
            self.server.click(value)
        else:
            self.server.move(*value)

    def assert_moves(self, name):
        """Something lit on the screen, and later lit somewhere else."""
        def lit(n):
            return self.server.screenshot(os.path.join(self.out_dir, f"{name}-{n}.png")).lit_box()

        first = wine_harness.wait_until(lambda: lit(1), wine_harness.LOOK_CAP)
        self.assertIsNotNone(first, "the figure is on the screen")
        second = wine_harness.wait_until(lambda: (lambda box: box if box and box != first else None)(lit(2)), wine_harness.LOOK_CAP)
        self.assertIsNotNone(second, "the figure moves")

    def test_covers_the_screen_with_a_moving_figure_and_no_pointer(self):
        proc, window = self.start_saver()
        self.assertEqual(self.server.geometry(window), (0, 0) + SCREEN)
        self.assertEqual(self.server.window_icons(window).get((32, 32)), self.icon, "the program's icon")
        # X gives the window its pointer a moment after mapping it.
        blank = (32, 32, 0, 0, 0)   # 32 x 32, hot spot (0, 0), no visible pixel
        self.assertEqual(wine_harness.wait_until(lambda: self.server.pointer_image() == blank, wine_harness.LOOK_CAP), True,
                         f"blank pointer over the saver, not {self.server.pointer_image()}")
        self.assert_moves("saver")
        # The banner rows of the first phase stay in the upper part of the screen.
        shot = self.server.screenshot()
        corners = [(0, SCREEN[1] - 1), (SCREEN[0] - 1, SCREEN[1] - 1)]
        self.assertEqual({shot.pixel(x, y) for x, y in corners}, {(0, 0, 0)}, "black to the bottom corners")

    def test_fourth_input_of_a_kind_ends_it(self):
        for kind, fourth in ENDING_INPUT.items():
            with self.subTest(fourth_of=kind):
                proc, _ = self.start_saver()
                for what in EARLIER:
                    self.give(what)
                    # Inputs that wait in the queue together may merge into one: each is
                    # handled before the next, as a hand's are, once a step has gone by.
                    self.saver_steps(1)
                self.assert_running(proc, "three inputs of each kind keep it running")
                self.assert_moves(f"after-nine-{kind}")
                self.give(fourth)
                self.assertTrue(wine_harness.wait_until(lambda: proc.poll() is not None, wine_harness.END_CAP), "the fourth ends it")
                self.assertEqual(proc.returncode, 0)

    def test_regaining_the_focus_starts_the_dance_over(self):
        # The banner's large white area shows only in the first phase, which comes round again
        # only after a minute and more. Wine maps the window a moment before its first picture
        # reaches the screen, black all over: see the banner come before waiting for it to go.
        white = lambda shot: shot.count(WHITE, (0, 0) + SCREEN)
        white_now = lambda: white(self.server.screenshot())
        proc, _ = self.start_saver()
        self.assertTrue(wine_harness.wait_until(lambda: white_now() > BANNER, wine_harness.LOOK_CAP), "the banner is pushed")
        self.assertTrue(wine_harness.wait_until(lambda: white_now() < NO_BANNER, wine_harness.LOOK_CAP), "the first phase ends")
        # The options dialog of another copy takes the focus; a click gives it back to the saver.
        dialog = self.wine.start("/c")
        self.addCleanup(wine_harness.stop, dialog)
        found = wine_harness.wait_until(lambda: self.server.windows(name=DIALOG_TITLE), wine_harness.WINDOW_CAP)
        self.assertTrue(found, "the dialog opens")
        box = self.server.geometry(found[0])
        # The dialog takes the focus before it paints, so once its text shows the saver has been
        # told. The saver handles what it was told before it draws its next step, and a restart
        # draws the banner with that step; but Wine may put a step drawn before the message on the
        # screen after it, so watch two steps go by, beside the dialog, whose own pixels do not count.
        self.assertTrue(wine_harness.wait_until(lambda: self.server.screenshot().count(BLUE, box) > 200, wine_harness.LOOK_CAP),
                        "the dialog shows its text")
        for shot in self.saver_steps(2, hiding=box):
            self.assertLess(white(shot), NO_BANNER, "losing the focus restarts nothing")
        self.server.click(1, at=(SCREEN[0] - 100, SCREEN[1] - 100))
        self.assertTrue(wine_harness.wait_until(lambda: white_now() > BANNER, wine_harness.LOOK_CAP), "the banner is pushed again")
        self.server.screenshot(os.path.join(self.out_dir, "focus-regained.png"))
        self.assert_running(proc, "one click counts, and only once")

    def test_second_copy(self):
        proc, _ = self.start_saver()
        watch = self.server.watch_maps()
        status, _ = self.wine.run("/s")
        self.assertEqual(status, 0, "a second saver ends by itself")
        self.assertEqual(watch.stop(), 0, "without a window")
        self.assert_running(proc, "the first one runs on")
        # Only the saver asks for another copy: the dialog opens beside it.
        dialog = self.wine.start("/c")
        self.addCleanup(wine_harness.stop, dialog)
        self.assertTrue(wine_harness.wait_until(lambda: self.server.windows(name=DIALOG_TITLE), wine_harness.WINDOW_CAP))


if __name__ == "__main__":
    unittest.main(verbosity=2)
