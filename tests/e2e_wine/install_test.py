# SPDX-License-Identifier: MIT
"""Kestro's installer under Wine: what it installs and registers, the current
screen saver it sets and gives back, the installed Kestro.scr running, and the
pages of an interactive install.

usage: install_test.py   (environment: see wine_harness.settings; KESTRO_INSTALLER:
                          the installer; KESTRO_VERSION: the project's version)
The prefix is one of its own, made fresh for each run, as the installer changes it.
"""
import os
import re
import subprocess
import tempfile
import unittest

import wine_harness

SYSTEM_SCR = r"C:\windows\system32\Kestro.scr"
UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Kestro"
DESKTOP_KEY = r"HKCU\Control Panel\Desktop"
REMEMBERED_KEY = r"HKCU\Software\Kestro"
OTHER, THIRD = r"C:\windows\system32\other.scr", r"C:\windows\system32\third.scr"
TITLE = "Kestro Screen Saver Setup"
FIGURE_BLUE = (32, 32, 160)   # the trousers of the figure on the first and last pages


class Install(wine_harness.WineTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.installer = os.environ["KESTRO_INSTALLER"]
        cls.version = os.environ["KESTRO_VERSION"]
        cls.drive_c = os.path.join(os.environ["WINE_PREFIX_DIR"], "drive_c")
        # Wine's server kept running between the many short programs here (installer, uninstaller,
        # reg): starting it again for each would take seconds. stop_all ends it.
        subprocess.run(["wineserver", "-p"], env=cls.wine.env, check=True, timeout=30)

    # ---- the registry, through Wine's own reg tool --------------------------------

    def reg(self, *args):
        """Runs reg; (exit status, standard output). The output goes through a file, not a pipe:
        the Wine services the first program starts inherit it and would hold a pipe open."""
        with tempfile.TemporaryFile() as out:
            status = subprocess.run(["wine", "reg", *args], env=self.wine.env, stdout=out,
                                    stderr=subprocess.DEVNULL, timeout=60).returncode
            out.seek(0)
            return status, out.read().decode(errors="replace")

    def values(self, key):
        """{name: value} of a key (REG_DWORD values as numbers), or None if the key does not exist."""
        status, out = self.reg("query", key)
        if status != 0:
            return None
        found = {}
        for line in out.splitlines():
            m = re.match(r"^    (\S.*?)    (REG_\w+)(?:    (.*))?$", line)
            if m:
                name, kind, value = m.group(1), m.group(2), m.group(3) or ""
                found[name] = int(value, 16) if kind == "REG_DWORD" else value
        return found

    def screen_saver(self):
        return (self.values(DESKTOP_KEY) or {}).get("SCRNSAVE.EXE")

    def set_screen_saver(self, path):
        if path is None:
            self.reg("delete", DESKTOP_KEY, "/v", "SCRNSAVE.EXE", "/f")
        else:
            self.assertEqual(self.reg("add", DESKTOP_KEY, "/v", "SCRNSAVE.EXE", "/t", "REG_SZ", "/d", path,
                                      "/f")[0], 0)

    # ---- installing and uninstalling ------------------------------------------------

    def unix_path(self, windows_path):
        return os.path.join(self.drive_c, *windows_path[3:].split("\\"))

    def install(self, *switches):
        status = subprocess.run(["wine", self.installer, "/S", *switches], env=self.wine.env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120).returncode
        self.assertEqual(status, 0, "the installer succeeds")

    def uninstall(self):
        """Runs the entry's QuietUninstallString, as a management tool would, and waits for it."""
        entry = self.values(UNINSTALL_KEY)
        program, switches = re.match(r'^"([^"]+)"(.*)$', entry["QuietUninstallString"]).groups()
        folder = os.path.dirname(self.unix_path(program))
        subprocess.run(["wine", program, *switches.split()], env=self.wine.env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
        # The uninstaller runs on from a copy of itself; removing its own folder is its last step.
        self.assertTrue(wine_harness.wait_until(lambda: not os.path.exists(folder), 60, step=0.2),
                        "the uninstaller removes its folder")

    # ---- tests ------------------------------------------------------------------------

    def test_install_run_uninstall(self):
        self.set_screen_saver(OTHER)
        self.assertEqual(self.reg("add", DESKTOP_KEY, "/v", "ScreenSaveActive", "/t", "REG_SZ", "/d", "0",
                                  "/f")[0], 0)
        self.install("/CURRENT")
        installed = self.unix_path(SYSTEM_SCR)
        with open(installed, "rb") as got, open(self.wine.scr, "rb") as built:
            self.assertEqual(got.read(), built.read(), "the built Kestro.scr in the system folder")

        entry = self.values(UNINSTALL_KEY)
        uninstaller = r'"C:\Program Files\Kestro\uninstall.exe"'
        expected = {"DisplayName": "Kestro Screen Saver", "DisplayVersion": self.version,
                    "Publisher": "The Kestro Authors", "DisplayIcon": SYSTEM_SCR + ",0",
                    "UninstallString": uninstaller, "QuietUninstallString": uninstaller + " /S",
                    "NoModify": 1, "NoRepair": 1}
        self.assertEqual({k: entry.get(k) for k in expected}, expected)
        self.assertGreaterEqual(entry.get("EstimatedSize", 0), os.path.getsize(installed) // 1024,
                                "EstimatedSize, in KiB, counts at least Kestro.scr")
        self.assertEqual(self.screen_saver(), SYSTEM_SCR, "Kestro is the current screen saver")
        self.assertEqual(self.values(DESKTOP_KEY).get("ScreenSaveActive"), "1", "and the screen saver is on")

        # The saver as the host starts it: the registered path, "/s".
        proc = self.wine.start("/s", scr=self.screen_saver())
        self.addCleanup(wine_harness.stop, proc)
        windows = wine_harness.wait_until(lambda: self.server.windows(pid=proc.pid), 20)
        self.assertEqual(len(windows), 1, "the installed saver shows its window")
        self.assertEqual(self.server.geometry(windows[0]), (0, 0) + self.server.size)
        self.server.screenshot(os.path.join(self.out_dir, "installed-saver.png"))
        for _ in range(4):
            self.server.key("a")   # the fourth key press ends it
        self.assertEqual(wine_harness.wait_until(lambda: proc.poll() is not None, 10), True, "it ends")
        self.assertEqual(proc.returncode, 0)

        self.uninstall()
        self.assertFalse(os.path.exists(installed), "Kestro.scr is removed")
        self.assertIsNone(self.values(UNINSTALL_KEY), "the entry is removed")
        self.assertEqual(self.screen_saver(), OTHER, "the previous screen saver is back")
        self.assertEqual(self.values(DESKTOP_KEY).get("ScreenSaveActive"), "0", "off again, as it was")
        self.assertIsNone(self.values(REMEMBERED_KEY), "nothing is left in the user's registry")

    def test_current_screen_saver(self):
        # (before, install switches for each run, the user's own choice after installing,
        #  current after installing, current after uninstalling)
        cases = [
            ("another one", OTHER, [["/CURRENT"]], None, SYSTEM_SCR, OTHER),
            ("none before", None, [["/CURRENT"]], None, SYSTEM_SCR, None),
            ("not asked for", OTHER, [[]], None, OTHER, OTHER),
            ("installed twice", OTHER, [["/CURRENT"], ["/CURRENT"]], None, SYSTEM_SCR, OTHER),
            ("the user chose another", OTHER, [["/CURRENT"]], THIRD, THIRD, THIRD),
        ]
        for name, before, runs, chosen, after_install, after_uninstall in cases:
            with self.subTest(name):
                self.set_screen_saver(before)
                for switches in runs:
                    self.install(*switches)
                if chosen:
                    self.set_screen_saver(chosen)
                self.assertEqual(self.screen_saver(), after_install)
                self.uninstall()
                self.assertEqual(self.screen_saver(), after_uninstall)

    def wait_for_page(self, figure_shown):
        """Waits until the screen holds still on a page with or without the figure; that screen."""
        last = [None]

        def settled():
            shot = self.server.screenshot()
            still, last[0] = shot.rgb == last[0], shot.rgb
            return still and (shot.rgb.count(bytes(FIGURE_BLUE)) > 500) == figure_shown

        self.assertTrue(wine_harness.wait_until(settled, 30, step=0.3), "the next page")

    def test_interactive_install(self):
        self.set_screen_saver(OTHER)
        proc = subprocess.Popen(["wine", self.installer], env=self.wine.env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(wine_harness.stop, proc)
        windows = wine_harness.wait_until(lambda: self.server.windows(name=TITLE), 30)
        self.assertEqual(len(windows), 1, "one window titled " + TITLE)
        icon = wine_harness.icon_pixels(os.path.join(self.assets, "kestro.ico"))
        self.assertEqual(self.server.window_icons(windows[0]).get((32, 32)), icon, "the program's icon")
        # Enter presses each page's default button: Next, Next, Install, and Finish once installed.
        for name, figure_shown in [("welcome", True), ("licence", False), ("components", False)]:
            self.wait_for_page(figure_shown)
            self.server.screenshot(os.path.join(self.out_dir, f"installer-{name}.png"))
            self.server.key("Return", windows[0])
        self.wait_for_page(figure_shown=True)
        self.server.screenshot(os.path.join(self.out_dir, "installer-finish.png"))
        self.server.key("Return", windows[0])
        self.assertEqual(wine_harness.wait_until(lambda: proc.poll() is not None, 30), True, "Finish ends it")
        self.assertEqual(proc.returncode, 0)
        self.assertEqual(self.screen_saver(), SYSTEM_SCR, "made current, as the components page offers")
        self.uninstall()
        self.assertEqual(self.screen_saver(), OTHER)


if __name__ == "__main__":
    unittest.main(verbosity=2)
