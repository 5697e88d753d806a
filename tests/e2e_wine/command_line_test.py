# SPDX-License-Identifier: MIT
"""Command lines other than "/c" and "/s" end Kestro.scr at once, without a window.

usage: command_line_test.py   (environment: see wine_harness.settings)
"""
import unittest

import wine_harness

# The host's preview and password switches, other spellings of the two switches, nothing at all.
ENDING_AT_ONCE = [[], ["/S"], ["/C"], ["/p", "123"], ["/a", "123"], ["/c:123"], ["-s"], ["s"]]


class CommandLines(wine_harness.WineTestCase):
    def test_end_at_once_without_a_window(self):
        for args in ENDING_AT_ONCE:
            with self.subTest(command_line=" ".join(args)):
                watch = self.server.watch_maps()
                status, _ = self.wine.run(*args)
                self.assertEqual(status, 0, "it ended by itself")
                self.assertEqual(watch.stop(), 0, "no window was shown")


if __name__ == "__main__":
    unittest.main(verbosity=2)
