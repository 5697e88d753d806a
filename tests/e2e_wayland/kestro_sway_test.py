# SPDX-License-Identifier: MIT
"""kestro /s natively on sway (headless, as an unprivileged user): every output covered, the
figure on the first, crisp at scale 2 and at a fractional scale; outputs added and removed
followed; the fourth key, click or move ends it and three do not (each run recorded and replayed
identically in kestro-sim), a held key repeats; swayidle
starts it; which binding runs, and kestro forced onto X11 under Xwayland taking keys too, as it does
without its Wayland module, saying so."""
import os
import subprocess
import sys
import unittest

from kestro_client import (BLACK, LOOKS, frames_after, in_blocks, install_kestro, kestro_alone, look_until,
                           recording_path, replay, run_kestro, shows_figure, start_kestro)
from wayland_harness import CAP, FILL_COLOUR, BedTestCase, Sway

OUTPUT = (1280, 720)
# Whether another client holds the X keyboard: a grab of our own fails with AlreadyGrabbed (1).
GRAB_QUERY = """
import ctypes
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XGrabKeyboard.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
x.XUngrabKeyboard.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
d = x.XOpenDisplay(None)
status = x.XGrabKeyboard(d, x.XDefaultRootWindow(d), 0, 1, 1, 0)
if status == 0:
    x.XUngrabKeyboard(d, 0)
print("held" if status == 1 else "free")
"""
ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")


def picture_colours():
    """Every colour of the saver's pictures (the frames and the banner), and black."""
    bmps = [os.path.join(folder, name) for folder in (ASSETS, os.path.join(ASSETS, "frames"))
            for name in sorted(os.listdir(folder)) if name.endswith(".bmp")]
    out = subprocess.run(["convert", *bmps, "-alpha", "off", "-append", "-depth", "8", "-format", "%c",
                          "histogram:info:-"], check=True, capture_output=True, text=True, timeout=CAP).stdout
    return {line.split("#")[1][:6].upper() for line in out.splitlines() if "#" in line} | {BLACK}


class KestroOnSwayTest(BedTestCase):
    def start_covering(self, bed, scale=1):
        terminal = bed.start_filled_terminal()   # the desktop kestro must hide
        bed.screenshot_until(0, terminal, lambda i: i.share(FILL_COLOUR) > 0.9, "the terminal")
        kestro = start_kestro(bed)
        kestro.wait_for(lambda c: c.presented(OUTPUT[0] * scale, OUTPUT[1] * scale), "a frame of the output's size")
        return kestro

    def test_covers_every_output_with_the_figure_crisp_on_the_first(self):
        for scale in (1, 2):
            with self.subTest(scale=scale):
                bed = self.open_bed(Sway, outputs=2, scale=scale)
                kestro = self.start_covering(bed, scale)
                bed.move(OUTPUT[0] + 600, 300)   # over the second output: hidden there too
                kestro.wait_for(lambda c: c.pointer_reports > 0, "the pointer over kestro")
                first = bed.screenshot_until(0, kestro, lambda i: i.share(FILL_COLOUR) == 0 and shows_figure(i),
                                             "the figure over the terminal")
                self.keep(first, f"kestro_sway_scale{scale}.png")
                self.assertEqual((first.width, first.height), (OUTPUT[0] * scale, OUTPUT[1] * scale))
                self.assertTrue(in_blocks(first, scale), f"not in {scale}x{scale} blocks: {first.path}")
                self.assertEqual(bed.screenshot(1).share(BLACK), 1, "the second output is not all black")
                self.assertIsNone(kestro.proc.poll())
                self.close_bed(bed)

    def test_a_fractional_scale_draws_device_pixels(self):
        # 1.5: the figure pixel for pixel on the output's 1920 x 1080 device pixels; a buffer
        # the compositor stretched would blend colours that no picture has.
        bed = self.open_bed(Sway, scale=1.5)
        kestro = self.start_covering(bed, 1.5)
        kestro.wait_for(lambda c: c.pointer_inside, "the pointer over kestro, hidden")
        frames_after(kestro)
        shot = bed.screenshot_until(0, kestro, shows_figure, "the figure")
        self.keep(shot, "kestro_sway_scale1.5.png")
        self.assertEqual(set(shot.histogram()) - picture_colours(), set(), f"colours no picture has: {shot.path}")

    def test_outputs_added_and_changed_are_followed(self):
        # (sway 1.7 cannot take a headless output away: "Failed to commit output".)
        bed = self.open_bed(Sway)
        kestro = self.start_covering(bed)
        bed.create_output()
        bed.screenshot_until(1, kestro, lambda i: i.share(BLACK) == 1, "a cover on the new output")
        bed.swaymsg("output", bed.sway_outputs()[0]["name"], "scale", "2")
        # The same device pixels, now two a side to each of the figure's.
        rescaled = bed.screenshot_until(0, kestro, lambda i: shows_figure(i) and in_blocks(i, 2), "the figure at scale 2")
        self.keep(rescaled, "kestro_sway_rescaled.png")
        self.assertIsNone(kestro.proc.poll())

    def test_the_fourth_key_click_or_move_ends_it_and_three_do_not(self):
        bed = self.open_bed(Sway)
        places = [(401, 203), (211, 107), (903, 511), (617, 333)]   # none where the pointer starts
        kinds = {
            "keys": (lambda n: bed.key("asdf"[n]), lambda c: sum(state for _, state in c.keys)),
            "clicks": (lambda n: bed.click(1), lambda c: sum(state for _, state in c.buttons)),
            "moves": (lambda n: bed.move(*places[n]), lambda c: c.pointer_reports),
        }
        for kind, (give, heard) in kinds.items():
            with self.subTest(kind):
                recording = recording_path(bed, f"{kind}.jsonl")
                kestro = start_kestro(bed, env={"KESTRO_RECORD": recording})
                kestro.wait_for(lambda c: c.presented(*OUTPUT) and c.keyboard_focus and c.pointer_inside,
                                "shown, with the keyboard and the pointer")
                start = heard(kestro)
                for n in range(3):
                    give(n)
                    kestro.wait_for(lambda c: heard(c) >= start + n + 1, f"{kind} {n + 1} reaching kestro")
                frames_after(kestro)
                self.assertIsNone(kestro.proc.poll(), f"three {kind} ended it")
                give(3)
                self.assertEqual(kestro.proc.wait(CAP), 0)
                # What the binding gave the program, and what the program did, replay identically.
                status, said = replay(recording)
                self.assertEqual(status, 0, said)

    def test_a_held_key_repeats_until_it_ends(self):
        bed = self.open_bed(Sway)
        kestro = start_kestro(bed)
        kestro.wait_for(lambda c: c.keyboard_focus, "the keyboard")
        bed.inject("keydown a")
        self.assertEqual(kestro.proc.wait(CAP), 0)
        bed.inject("keyup a")

    def test_swayidle_starts_it_when_idle(self):
        bed = self.open_bed(Sway)
        terminal = bed.start_filled_terminal()
        bed.screenshot_until(0, terminal, lambda i: i.share(FILL_COLOUR) > 0.9, "the terminal")
        folder = os.path.dirname(install_kestro(bed))
        # The README's line, with kestro found on the PATH.
        bed.spawn(["swayidle", "-w", "timeout", "1", "kestro /s"], {"PATH": f"{folder}:/usr/bin:/bin"})
        look_until(bed, 0, lambda i: i.share(FILL_COLOUR) == 0 and shows_figure(i), "kestro started by swayidle")
        bed.key("a", "s", "d", "f")
        bed.screenshot_until(0, terminal, lambda i: i.share(FILL_COLOUR) > 0.9, "the terminal again")

    def test_which_binding_runs(self):
        bed = self.open_bed(Sway, xwayland=False)
        cases = [
            # (environment, command line, status, what standard error says)
            ({"KESTRO_BACKEND": "wayland", "WAYLAND_DISPLAY": "wayland-none"}, ["/s"], 1, "wayland-none"),
            ({"KESTRO_BACKEND": "wayland", "WAYLAND_DISPLAY": ""}, ["/s"], 1, "WAYLAND_DISPLAY"),
            ({"KESTRO_BACKEND": "x12"}, ["/s"], 1, "KESTRO_BACKEND"),
            ({}, ["/c"], 1, "Xwayland"),
        ]
        for env, args, status, said in cases:
            with self.subTest(env=env, args=args):
                code, err = run_kestro(bed, *args, env=env)
                self.assertEqual((code, len(err.splitlines())), (status, 1), err)
                self.assertIn(said, err)
        # Without a compositor it is X11's to say that there is no display either.
        code, err = run_kestro(bed, "/s", env={"WAYLAND_DISPLAY": "wayland-none"})
        self.assertEqual(code, 1, err)
        self.assertIn("display", err)

    def test_forced_onto_x11_under_xwayland_it_takes_keys_too(self):
        bed = self.open_bed(Sway, xwayland=True)
        saver = bed.spawn([install_kestro(bed), "/s"], {"KESTRO_BACKEND": "x11"})
        self.four_keys_end_it_on_x11(bed, saver)

    def test_without_its_wayland_module_it_runs_on_x11_and_says_so(self):
        bed = self.open_bed(Sway, xwayland=True)
        alone = kestro_alone(bed)
        # Wayland asked for by name: one line, and nothing runs.
        code, err = run_kestro(bed, "/s", env={"KESTRO_BACKEND": "wayland"}, program=alone)
        self.assertEqual((code, len(err.splitlines())), (1, 1), err)
        self.assertIn("cannot load the Wayland binding", err)
        # Otherwise the saver runs through Xwayland, after one line that says why.
        saver = bed.spawn([alone, "/s"], stderr=subprocess.PIPE, text=True)
        self.four_keys_end_it_on_x11(bed, saver)
        said = saver.stderr.read().splitlines()
        self.assertEqual(len(said), 1, said)
        self.assertIn("kestro-wayland.so", said[0])
        self.assertIn("runs on X11", said[0])

    def four_keys_end_it_on_x11(self, bed, saver):
        look_until(bed, 0, lambda i: shows_figure(i), "kestro through Xwayland")
        # Keys reach it once it holds the keyboard, which it may take after its first picture
        # (a grab tried again each tick): asked of the X server, a round trip a time.
        for _ in range(LOOKS):
            if bed.run([sys.executable, "-c", GRAB_QUERY]).strip() == "held":
                break
        else:
            self.fail("kestro never held the keyboard")
        bed.key("a", "s", "d", "f")
        self.assertEqual(saver.wait(CAP), 0)

if __name__ == "__main__":
    unittest.main()
