# SPDX-License-Identifier: MIT
"""Kestro.scr under Wine records its run (KESTRO_RECORD, a Windows path) and
kestro-sim replays the recording identically: three keys, clicks and moves,
then the fourth key. The recording stays in the test's folder.

usage: record_test.py   (environment: see wine_harness.settings; KESTRO_SIM)
"""
import os
import subprocess
import unittest

import scenarios
import wine_harness

ENDING = scenarios.number("input", "ending_count")


def lines(path):
    try:
        with open(path, encoding="utf-8") as f:
            return f.read().splitlines()
    except FileNotFoundError:
        return []


class Record(wine_harness.WineTestCase):
    def test_saver_to_the_fourth_key_replays_identically(self):
        folder = os.path.join(self.out_dir, "recordings")
        os.makedirs(folder, exist_ok=True)
        path = os.path.join(folder, "saver_fourth_key.jsonl")
        if os.path.exists(path):
            os.remove(path)
        # Wine's drive Z: is the Unix root.
        env = dict(self.wine.env, KESTRO_RECORD="Z:" + path.replace("/", "\\"))
        proc = subprocess.Popen(["wine", self.wine.scr, "/s"], env=env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(wine_harness.stop, proc)
        # A frame tick recorded: the saver runs its loop.
        ticked = wine_harness.wait_until(lambda: any('"event":"tick"' in l for l in lines(path)),
                                         wine_harness.WINDOW_CAP)
        self.assertTrue(ticked, f"nothing recorded in {path}")
        for i in range(ENDING - 1):
            self.server.key("a")
            self.server.click(1)
            self.server.move(100 + 120 * i, 100 + 60 * i)
        self.server.key("Return")
        proc.wait(wine_harness.END_CAP)

        recorded = lines(path)
        self.assertEqual(recorded[0], '{"recording":1,"binding":"win32","per-second":10000000,"slack":10000}')
        self.assertEqual(recorded[-1], '{"end":"key-down"}')
        # Wine may merge what came together under load: each kind reached the program, however many times.
        for event in ("mouse-down", "mouse-move"):
            self.assertIn(f'{{"event":"{event}","window":0}}', recorded, event)
        replay = subprocess.run([os.environ["KESTRO_SIM"], "--replay", path], capture_output=True, text=True,
                                timeout=wine_harness.END_CAP)
        self.assertEqual(replay.returncode, 0, replay.stdout + replay.stderr)
        self.assertIn("agrees", replay.stdout)


if __name__ == "__main__":
    unittest.main()
