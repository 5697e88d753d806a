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
                                    stderr=subprocess.STDOUT, timeout=60).returncode
            out.seek(0)
            return status, out.read().decode(errors="replace")

    def values(self, key):
        """{name: value} of a key's strings and numbers, or None if the key does not exist. Read
        from what reg exports (UTF-16): what it prints is in a code page that loses names."""
        lines = None
        with tempfile.TemporaryDirectory() as folder:
            exported = os.path.join(folder, "key.reg")
            # On a loaded machine an export of a key that exists fails now and then: a failed
            # export means "no key" only when a query agrees, and is tried again otherwise.
            for _ in range(5):
                status, said = self.reg("export", key, "Z:" + exported.replace("/", "\\"), "/y")
                if status == 0:
                    with open(exported, encoding="utf-16") as f:
                        lines = f.read().splitlines()
                    break
                if self.reg("query", key)[0] != 0:
                    return None
            self.assertIsNotNone(lines, f"reg cannot export {key}, which exists: {said.strip()}")
        def unescape(text):
            return re.sub(r"\\(.)", r"\1", text)

        found = {}
        for line in lines:
            m = re.match(r'^"((?:[^"\\]|\\.)*)"=(?:"((?:[^"\\]|\\.)*)"|dword:([0-9a-f]{8}))$', line)
            if m:
                found[unescape(m.group(1))] = unescape(m.group(2)) if m.group(3) is None else int(m.group(3), 16)
        return found

    def screen_saver(self):
        return (self.values(DESKTOP_KEY) or {}).get("SCRNSAVE.EXE")

    def set_desktop(self, name, value):
        """Sets a string of the user's desktop settings; None deletes it."""
        if value is None:
            self.reg("delete", DESKTOP_KEY, "/v", name, "/f")
        else:
            self.assertEqual(self.reg("add", DESKTOP_KEY, "/v", name, "/t", "REG_SZ", "/d", value, "/f")[0], 0)

    def set_screen_saver(self, path):
        self.set_desktop("SCRNSAVE.EXE", path)

    # ---- installing and uninstalling ------------------------------------------------

    def unix_path(self, windows_path):
        return os.path.join(self.drive_c, *windows_path[3:].split("\\"))

    def install(self, *switches, folder=None):
        """Runs the installer silently; into folder (/D=, unquoted and last, as the installer wants
        it: the words go as separate arguments, which Wine joins with spaces and does not quote)."""
        into = ("/D=" + folder).split(" ") if folder else []
        status = subprocess.run(["wine", self.installer, "/S", *switches, *into], env=self.wine.env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120).returncode
        self.assertEqual(status, 0, "the installer succeeds")

    def uninstall(self):
        """Runs the entry's QuietUninstallString, as a management tool would, and waits for it."""
        entry = self.values(UNINSTALL_KEY)
        program, switches = re.match(r'^"([^"]+)"(.*)$', entry["QuietUninstallString"]).groups()
        subprocess.run(["wine", program, *switches.split()], env=self.wine.env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
        # The uninstaller runs on from a copy of itself; removing the entry is its last step.
        self.assertTrue(wine_harness.wait_until(lambda: self.values(UNINSTALL_KEY) is None, 60, step=0.2),
                        "the uninstaller removes its entry")
        self.assertFalse(os.path.exists(self.unix_path(program)), "and itself")

    # ---- files a test puts into the prefix ----------------------------------------------

    def write_files(self, files):
        for path, data in files.items():
            os.makedirs(os.path.dirname(self.unix_path(path)), exist_ok=True)
            with open(self.unix_path(path), "wb") as f:
                f.write(data)

    def assert_files(self, files, when):
        """Every file holds exactly what it held: nothing of anyone else's is lost or replaced."""
        for path, data in files.items():
            self.assertTrue(os.path.isfile(self.unix_path(path)), f"{path} is still there {when}")
            with open(self.unix_path(path), "rb") as f:
                self.assertEqual(f.read(), data, f"{path} {when}")

    # ---- tests ------------------------------------------------------------------------

    def test_install_run_uninstall(self):
        self.set_screen_saver(OTHER)
        self.set_desktop("ScreenSaveActive", "0")
        self.install("/CURRENT")
        installed = self.unix_path(SYSTEM_SCR)
        with open(installed, "rb") as got, open(self.wine.scr, "rb") as built:
            self.assertEqual(got.read(), built.read(), "the built Kestro.scr in the system folder")

        entry = self.values(UNINSTALL_KEY)
        uninstaller = r'"C:\Program Files\Kestro\Uninstall Kestro.exe"'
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
        proc, windows = self.start("/s", scr=self.screen_saver())
        self.assertEqual(self.server.geometry(windows[0]), (0, 0) + self.server.size)
        self.server.screenshot(os.path.join(self.out_dir, "installed-saver.png"))
        for _ in range(4):
            self.server.key("a")   # the fourth key press ends it
        self.assertEqual(wine_harness.wait_until(lambda: proc.poll() is not None, wine_harness.END_CAP), True, "it ends")
        self.assertEqual(proc.returncode, 0)

        self.uninstall()
        self.assertFalse(os.path.exists(self.unix_path(r"C:\Program Files\Kestro")), "its folder is removed")
        self.assertTrue(os.path.isdir(self.unix_path(r"C:\Program Files")), "the folder above is not its own")
        self.assertFalse(os.path.exists(installed), "Kestro.scr is removed")
        self.assertIsNone(self.values(UNINSTALL_KEY), "the entry is removed")
        self.assertEqual(self.screen_saver(), OTHER, "the previous screen saver is back")
        self.assertEqual(self.values(DESKTOP_KEY).get("ScreenSaveActive"), "0", "off again, as it was")
        self.assertIsNone(self.values(REMEMBERED_KEY), "nothing is left in the user's registry")

    def test_current_screen_saver(self):
        # (name, saver and ScreenSaveActive before (None: no value), the steps: an install's switches,
        #  or the path of a saver someone makes current; current after installing; saver and
        #  ScreenSaveActive after uninstalling)
        kestro_current = ["/CURRENT"]
        cases = [
            ("another one", OTHER, "1", [kestro_current], SYSTEM_SCR, OTHER, "1"),
            ("another one, switched off", OTHER, "0", [kestro_current], SYSTEM_SCR, OTHER, "0"),
            ("none before, nor ScreenSaveActive", None, None, [kestro_current], SYSTEM_SCR, None, None),
            ("ScreenSaveActive absent before", OTHER, None, [kestro_current], SYSTEM_SCR, OTHER, None),
            ("not asked for", OTHER, None, [[]], OTHER, OTHER, None),
            ("installed twice", OTHER, None, [kestro_current, kestro_current], SYSTEM_SCR, OTHER, None),
            ("the user chose another", OTHER, "1", [kestro_current, THIRD], THIRD, THIRD, "1"),
            # Kestro current under another spelling of its path is still Kestro: never remembered
            # as the one to give back.
            ("again, Kestro as %SystemRoot%", OTHER, "1",
             [kestro_current, r"%SystemRoot%\System32\Kestro.scr", kestro_current], SYSTEM_SCR, OTHER, "1"),
            ("again, Kestro spelt with a dot and capitals", OTHER, "1",
             [kestro_current, r"C:\WINDOWS\System32\.\KESTRO.SCR", kestro_current], SYSTEM_SCR, OTHER, "1"),
            ("Kestro current before installing", r"%SystemRoot%\System32\Kestro.scr", "1", [kestro_current],
             SYSTEM_SCR, None, "1"),
        ]
        for name, before, active, steps, after_install, after_uninstall, active_after in cases:
            with self.subTest(name):
                self.set_screen_saver(before)
                self.set_desktop("ScreenSaveActive", active)
                for step in steps:
                    if isinstance(step, list):
                        self.install(*step)
                    else:
                        self.set_screen_saver(step)
                self.assertEqual(self.screen_saver(), after_install)
                self.uninstall()
                self.assertEqual(self.screen_saver(), after_uninstall)
                self.assertEqual(self.values(DESKTOP_KEY).get("ScreenSaveActive"), active_after)
                self.assertIsNone(self.values(REMEMBERED_KEY), "nothing is left in the user's registry")

    def test_folders(self):
        # (name, files there before, the folders installed into one after the other, files someone
        #  puts there after installing, folders that are gone after installing and after uninstalling)
        # Every file that was not the installer's is still there, as it was, at both times.
        other_app = r"C:\Program Files\OtherApp"
        cases = [
            ("a folder with another program's uninstaller",
             {other_app + r"\uninstall.exe": b"OtherApp's uninstaller"}, [other_app], {}, [], []),
            ("moved to another folder", {}, [r"C:\First", r"C:\Second"], {}, [r"C:\First"], [r"C:\Second"]),
            ("moved from a folder that holds a file of the user's", {r"C:\Kept\notes.txt": b"mine"},
             [r"C:\Kept", r"C:\Moved"], {}, [r"C:\Kept\Uninstall Kestro.exe"], [r"C:\Moved"]),
            ("the folders it made", {}, [r"C:\Prögram Fïles\Késtro 字 saver"], {}, [], [r"C:\Prögram Fïles"]),
            ("the folders it made, again into the same", {}, [r"C:\Made\Kestro", r"C:\Made\Kestro"], {}, [],
             [r"C:\Made"]),
            ("the folders it made, one of them used since", {r"C:\Had\keep.txt": b"before"},
             [r"C:\Had\Made\Also\Kestro"], {r"C:\Had\Made\later.txt": b"after"}, [],
             [r"C:\Had\Made\Also"]),
        ]
        for name, before, folders, added, gone_after_install, gone_after_uninstall in cases:
            with self.subTest(name):
                self.write_files(before)
                for folder in folders:
                    self.install(folder=folder)
                self.assertEqual(self.values(UNINSTALL_KEY).get("InstallLocation"), folders[-1])
                self.assertTrue(os.path.isfile(self.unix_path(folders[-1] + r"\Uninstall Kestro.exe")))
                for path in gone_after_install:
                    self.assertFalse(os.path.exists(self.unix_path(path)), f"{path} after installing")
                self.write_files(added)
                self.assert_files({**before, **added}, "after installing")
                self.uninstall()
                for path in gone_after_uninstall:
                    self.assertFalse(os.path.exists(self.unix_path(path)), f"{path} after uninstalling")
                self.assert_files({**before, **added}, "after uninstalling")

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
