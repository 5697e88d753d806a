# SPDX-License-Identifier: MIT
"""Where keys go for an override-redirect X window under sway's Xwayland, as the saver's
full-screen window is: the compositor gives the keyboard to the window's surface when it maps,
and X hands the keys to it as long as it leaves the X input focus alone; a keyboard grab
(XGrabKeyboard) takes them whatever the focus. (A window that moves the X focus to itself with
XSetInputFocus, as the X11 binding does, has it put back by wlroots' window manager, which lets
no client move the focus behind the compositor's back: then X drops the keys. Whether the keys
come before or after that reset depends on timing, so that case is shown by
`x_focus_probe.py set-focus`, not asserted here; kestro_sway_test.py checks kestro itself.) Each case
runs x_focus_probe.py, types three keys and then moves the pointer over the window: X hands
events on in order, so the motion's arrival means any of the keys that were to come have come."""
import os
import shutil
import subprocess
import unittest

from wayland_harness import SYSTEM_PYTHON, BedTestCase, Lines, Sway

HERE = os.path.dirname(os.path.abspath(__file__))
PROBE_COLOUR = "00FF00"


class XwaylandKeysTest(BedTestCase):
    def keys_reaching(self, mode):
        bed = self.open_bed(Sway, xwayland=True)
        probe_path = os.path.join(bed.scratch, "x_focus_probe.py")   # the build may be private to root
        shutil.copy(os.path.join(HERE, "x_focus_probe.py"), probe_path)
        probe = Lines(bed.spawn([SYSTEM_PYTHON, probe_path, mode, "1280", "720"], stdout=subprocess.PIPE, text=True))
        self.assertEqual(probe.next("the probe's window mapped"), "mapped")
        window, focus = probe.next("the probe's focus").split()[1::2]
        # Mapped in X is not yet mapped for sway: that comes with the surface's first buffer.
        for _ in range(50):
            if bed.screenshot(0).share(PROBE_COLOUR) > 0.9:
                break
        else:
            self.fail("the probe's window never showed")
        bed.key("a", "s", "d")
        bed.move(100, 100)
        bed.move(110, 110)
        keys = []
        while True:
            line = probe.next("the pointer's motion")
            if line.startswith("motion"):
                return keys, window, focus, line.split()[-1]
            keys.append(line)

    def test_a_window_that_leaves_the_focus_alone_gets_the_keys(self):
        keys, window, focus, focus_at_motion = self.keys_reaching("none")
        self.assertEqual(keys, ["key 38", "key 39", "key 40"], f"X focus {focus}, then {focus_at_motion}")

    def test_a_keyboard_grab_gets_the_keys(self):
        keys, _, _, _ = self.keys_reaching("grab")
        self.assertEqual(keys, ["key 38", "key 39", "key 40"])   # X key codes of a, s, d


if __name__ == "__main__":
    unittest.main()
