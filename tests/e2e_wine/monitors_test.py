# SPDX-License-Identifier: MIT
"""Kestro.scr ("/s") on two monitors of different sizes side by side, a 1024x768
primary and an 800x600 to its right, over a red desktop: the saver window takes
the primary, a black cover the other; no desktop pixel shows on either, the
figure stays on the primary, and input over the cover counts once, as on the
saver, without restarting it. Mirrored on a larger projector from the same
corner, the figure stays in sight on the primary, and the projector is black
around it.

The monitors are RandR monitors set on the Xvfb, which its Xinerama reports as
two heads; Wine reads Xinerama's heads when told not to use XRandR.

usage: monitors_test.py   (environment: see wine_harness.settings)
"""
import os
import subprocess
import unittest

import scenarios
import wine_harness

PRIMARY, SECOND = scenarios.box("monitors", "primary"), scenarios.box("monitors", "second")
SCREEN = (PRIMARY[2] + SECOND[2], PRIMARY[3])
FRAME = scenarios.box("saver", "largest_frame")   # the largest animation frame, in pixels
X11_DRIVER = r"HKCU\Software\Wine\X11 Driver"
RED = (255, 0, 0)


def figure_alone(shot):
    """Something lit on the primary monitor, no larger than a frame: the banner has gone."""
    box = shot.crop(PRIMARY).lit_box()
    return box is not None and box[2] <= FRAME[0] and box[3] <= FRAME[1]


class OnMonitors(wine_harness.WineTestCase):
    """RandR monitors (x, y, width, height), the primary first, over a red desktop."""
    registry = [(X11_DRIVER, "UseXRandR", "N", "REG_SZ")]
    monitors = ()

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        # The automatic monitor gives way to one on the output, the primary.
        for n, (x, y, w, h) in enumerate(cls.monitors):
            cls.server.tool("xrandr", "--setmonitor", f"m{n}", f"{w}/270x{h}/200+{x}+{y}", "none" if n else "screen")
        cls.server.tool("xrandr", "--output", "screen", "--primary")
        cls.server.tool("xsetroot", "-solid", "red")

    def look_until_the_figure_shows_alone(self, name, check):
        """Looks, each judged by check(shot, look), until ten more after the banner has gone."""
        looks_after_banner = 0
        for look in range(200):
            if looks_after_banner > 10:
                break
            shot = self.server.screenshot(os.path.join(self.out_dir, name) if look == 0 else None)
            check(shot, look)
            looks_after_banner += figure_alone(shot)
        self.assertGreater(looks_after_banner, 10, "the figure never showed alone on the primary monitor")


class TwoMonitors(OnMonitors):
    screen = SCREEN
    monitors = (PRIMARY, SECOND)

    def start_saver(self):
        proc, windows = self.start("/s", windows=2)   # a saver window and a cover
        self.assertEqual(sorted(self.server.geometry(w) for w in windows), [PRIMARY, SECOND])
        return proc

    def wait_for_figure_alone(self):
        self.assertTrue(wine_harness.wait_until(lambda: figure_alone(self.server.screenshot()), wine_harness.LOOK_CAP),
                        "the banner never went")

    def test_every_monitor_covered_and_the_figure_on_the_primary(self):
        self.start_saver()
        # The banner's push to the right edge, then the first rows run: looks until
        # the banner has gone and ten more after it.
        def check(shot, look):
            self.assertEqual(shot.count(RED, PRIMARY), 0, f"desktop on the primary monitor, look {look}")
            self.assertEqual(shot.count(RED, SECOND), 0, f"desktop on the second monitor, look {look}")
            self.assertIsNone(shot.crop(SECOND).lit_box(), f"something drawn on the second monitor, look {look}")
        self.look_until_the_figure_shows_alone("monitors.png", check)

    def test_input_over_the_second_monitor_counts_once_and_restarts_nothing(self):
        moves = [(SECOND[0] + 100 + 60 * i, 100 + 40 * i) for i in range(5)]
        proc = None
        for kind in ("move", "click"):
            if proc:
                wine_harness.stop(proc)   # a copy left running would keep the next from starting
            with self.subTest(kind=kind):
                proc = self.start_saver()
                self.wait_for_figure_alone()
                give = (lambda i: self.server.move(*moves[i])) if kind == "move" else \
                       (lambda i: self.server.click(1))
                if kind == "click":
                    self.server.move(*moves[0])   # onto the cover: one move of four
                    self.saver_steps(1)
                for i in range(1, 4):
                    give(i)
                    # Moves that wait in the queue together merge into one: each is
                    # handled before the next, as a hand's moves are.
                    self.saver_steps(1)
                # The saver handles what it was sent before it draws its next step, and
                # a restart would bring the banner back with that step; but Wine may put
                # a step drawn before on the screen after it, so watch two steps go by.
                for shot in self.saver_steps(2)[1:]:
                    self.assertTrue(figure_alone(shot), "input over the cover restarted the saver")
                self.assertIsNone(proc.poll(), "three of a kind over the cover ended it")
                give(4)
                self.assertTrue(wine_harness.wait_until(lambda: proc.poll() is not None, wine_harness.END_CAP),
                                f"a fourth {kind} over the cover did not end it")
                self.assertEqual(proc.returncode, 0)


class MirroredOnALargerProjector(OnMonitors):
    """A laptop's 1024x768 primary mirrored on a 2048x1536 projector from the same
    corner: the figure stays in sight on the primary, and the projector shows it
    there and black around it (two covers, beside and below the primary)."""
    screen = (2048, 1536)
    monitors = (PRIMARY, (0, 0, 2048, 1536))

    def test_the_figure_stays_in_sight_on_the_primary(self):
        self.start("/s", windows=3)   # the saver window and two covers
        # Looks once the banner has gone: a cover may show a moment before it is painted.
        self.assertTrue(wine_harness.wait_until(lambda: figure_alone(self.server.screenshot()), wine_harness.LOOK_CAP),
                        "the figure never showed alone on the primary monitor")
        projector = (0, 0) + self.screen

        def check(shot, look):
            self.assertEqual(shot.count(RED, projector), 0, f"desktop on the projector, look {look}")
            box = shot.lit_box()
            if box is not None:
                self.assertLessEqual(box[0] + box[2], PRIMARY[2], f"something drawn off the primary, look {look}")
                self.assertLessEqual(box[1] + box[3], PRIMARY[3], f"something drawn off the primary, look {look}")
        self.look_until_the_figure_shows_alone("mirrored.png", check)


class DisplayChange(unittest.TestCase):
    """A program sets the display to another size (ChangeDisplaySettingsEx, which
    Wine carries out with RandR on a resizable Xephyr): the saver window follows."""

    @classmethod
    def setUpClass(cls):
        scr, prefix, _, _ = wine_harness.settings()
        cls.change_display = os.path.join(os.path.dirname(scr), "change_display.exe")
        cls.host = wine_harness.XServer()
        cls.server = wine_harness.XServer(nested_in=cls.host)
        cls.wine = wine_harness.Wine(cls.server, scr, prefix)

    @classmethod
    def tearDownClass(cls):
        cls.wine.stop_all()
        cls.server.close()
        cls.host.close()

    def test_saver_window_follows_the_display(self):
        proc = self.wine.start("/s")
        self.addCleanup(wine_harness.stop, proc)
        windows = wine_harness.wait_until(lambda: self.server.windows(pid=proc.pid), wine_harness.WINDOW_CAP)
        self.assertEqual(len(windows), 1)
        self.assertEqual(self.server.geometry(windows[0]), (0, 0) + wine_harness.SCREEN)
        for size in ((800, 600), (1280, 1024)):
            changed = subprocess.run(["wine", self.change_display, *map(str, size)], env=self.wine.env,
                                     capture_output=True, timeout=60)
            self.assertEqual(changed.returncode, 0, f"the display did not change to {size}: "
                             f"{changed.stdout.decode(errors='replace').strip()}")
            self.assertTrue(wine_harness.wait_until(
                lambda: self.server.geometry(windows[0]) == (0, 0) + size, wine_harness.LOOK_CAP),
                f"the saver window is {self.server.geometry(windows[0])}, not the display's {size}")
        self.assertIsNone(proc.poll(), "the change ended the saver")


if __name__ == "__main__":
    unittest.main()
