# SPDX-License-Identifier: MIT
"""The manual pages against the programs they describe: each page's synopsis
names every program by the name and path it is run by, and every option or
command it lists works as the page writes it.

kestro(6): every option of its synopses is in the table below, with a way to
run it that shows the program took it as that option (with no X server there,
the saver, the dialog and the hack all say they cannot open the display, which
an option they refused would not reach); the table holds no option the page
leaves out. The hack's options work with two hyphens too, as the page says.
kestro-xscreensaver(1): every command of its synopsis runs in a scratch home
without being refused as a command line (status 2), and --help prints the
usage that names them.

usage: man_pages_test.py PAGES_DIR KESTRO HACK KESTRO_XSCREENSAVER HACK_INSTALLED VERSION
"""
import os
import shlex
import subprocess
import sys
import tempfile
import unittest

PAGES, KESTRO, HACK, LIST_TOOL, HACK_INSTALLED, VERSION = sys.argv[1:7]
NO_SERVER = ":65000"
CANNOT_OPEN = f'cannot open the display "{NO_SERVER}"'

# The font each macro's arguments alternate through, from the first.
FONTS = {"B": "B", "BR": "BR", "RB": "RB", "BI": "BI", "IB": "IB", "I": "I", "IR": "IR", "RI": "RI"}


def synopses(page):
    """{program: [bold words of its synopses]}, from the page's roff source."""
    found = {}
    program = None
    with open(os.path.join(PAGES, page), encoding="utf-8") as source:
        lines = source.read().splitlines()
    for line in lines:
        if line.startswith(".SY "):
            program = shlex.split(line[4:])[0]
            found.setdefault(program, [])
        elif line.startswith(".YS"):
            program = None
        elif program and line.startswith("."):
            macro, _, rest = line[1:].partition(" ")
            fonts = FONTS.get(macro)
            if fonts:
                words = shlex.split(rest)
                found[program] += [w for i, w in enumerate(words) if fonts[i % len(fonts)] == "B"]
    return {p: [w for w in words if w not in ("|", "[", "]")] for p, words in found.items()}


def run(argv, env=None, home=None):
    """Runs a program with a runtime folder of its own: a saver of another test that holds the
    user's one-copy lock would end kestro /s at once, before it reaches the display."""
    environment = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "XSCREENSAVER_WINDOW")}
    environment.update(env or {})
    if home:
        environment["HOME"] = home
    with tempfile.TemporaryDirectory() as runtime_dir:
        environment["XDG_RUNTIME_DIR"] = runtime_dir
        return subprocess.run(argv, env=environment, capture_output=True, text=True, timeout=30)


class Kestro6(unittest.TestCase):
    # What each option of kestro(6) is run as, and what shows that it was taken.
    STANDALONE = {
        "/s": (["/s"], 1, CANNOT_OPEN, ""),
        "/c": (["/c"], 1, CANNOT_OPEN, ""),
        "--help": (["--help"], 0, "", "usage: kestro /s | /c"),
        "-h": (["-h"], 0, "", "usage: kestro /s | /c"),
    }
    HACK_OPTIONS = {
        "-root": ["-root", "-display", NO_SERVER],
        "-window": ["-window", "-display", NO_SERVER],
        "-window-id": ["-window-id", "0x200001", "-display", NO_SERVER],
        "-display": ["-display", NO_SERVER],
        "-help": ["-help"],
        "-version": ["-version"],
    }

    def setUp(self):
        self.programs = synopses("kestro.6")

    def test_each_program_under_its_own_name_and_path(self):
        self.assertEqual(sorted(self.programs), sorted(["kestro", HACK_INSTALLED]))

    def test_every_option_of_kestro_works_as_written(self):
        self.assertEqual(sorted(set(self.programs["kestro"])), sorted(self.STANDALONE))
        for option, (args, status, said, printed) in self.STANDALONE.items():
            with self.subTest(option=option):
                done = run([KESTRO, *args], {"DISPLAY": NO_SERVER})
                self.assertEqual(done.returncode, status, done.stderr)
                self.assertEqual(done.stderr, f"kestro: {said}\n" if said else "")
                self.assertTrue(done.stdout.startswith(printed), done.stdout)

    def test_every_option_of_the_hack_works_as_written_with_one_hyphen_or_two(self):
        self.assertEqual(sorted(set(self.programs[HACK_INSTALLED])), sorted(self.HACK_OPTIONS))
        for option, args in self.HACK_OPTIONS.items():
            for hyphens in ("", "-"):
                spelt = [hyphens + a if a.startswith("-") else a for a in args]
                with self.subTest(args=spelt):
                    done = run([HACK, *spelt])
                    if option == "-help":
                        self.assertEqual(done.returncode, 0, done.stderr)
                        self.assertTrue(done.stdout.startswith("usage: kestro [-root"), done.stdout)
                    elif option == "-version":
                        self.assertEqual((done.returncode, done.stdout), (0, f"kestro {VERSION}\n"))
                    else:
                        self.assertEqual((done.returncode, done.stderr), (1, f"kestro: {CANNOT_OPEN}\n"))


class KestroXscreensaver1(unittest.TestCase):
    def test_every_command_is_taken_and_named_by_the_usage(self):
        programs = synopses("kestro-xscreensaver.1")
        self.assertEqual(list(programs), ["kestro-xscreensaver"])
        commands = set(programs["kestro-xscreensaver"])
        self.assertIn("--help", commands)
        usage = run([LIST_TOOL, "--help"])
        self.assertEqual(usage.returncode, 0, usage.stderr)
        for command in sorted(commands):
            with self.subTest(command=command), tempfile.TemporaryDirectory() as home:
                done = run([LIST_TOOL, command], home=home)
                self.assertIn(done.returncode, (0, 1), f"refused as a command line: {done.stderr}")
                if command != "--help":
                    self.assertIn(command, usage.stdout)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
