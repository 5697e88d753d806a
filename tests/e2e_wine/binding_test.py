# SPDX-License-Identifier: MIT
"""The Win32 binding from inside (binding/binding_test.cpp), under Wine: the
screen and the saver window stay on one scale through WM_DPICHANGED, and a
picture with clear pixels at scale 2 stays crisp 2x2 blocks.

usage: binding_test.py   (environment: see wine_harness.settings)
"""
import os
import subprocess
import unittest

import wine_harness


class FromInside(wine_harness.WineTestCase):
    def test_every_check_of_the_binding_test_passes(self):
        scr = wine_harness.settings()[0]
        test = os.path.join(os.path.dirname(scr), "win32_binding_test.exe")
        done = subprocess.run(["wine", test], env=self.wine.env, capture_output=True, text=True, timeout=120)
        print(done.stdout, end="")
        self.assertIn("ok: ", done.stdout, "the binding test ran no check")
        self.assertEqual(done.returncode, 0, done.stdout)


if __name__ == "__main__":
    unittest.main()
