# SPDX-License-Identifier: MIT
"""Shows by hand what issue 29 reports: kestro /s, an X11 program, under sway's Xwayland covers
the output and ends on pointer moves, but keys do not reach it. It prints the X input focus
once kestro is shown (kestro moves it to its window with XSetInputFocus; wlroots' window
manager puts it back, see xwayland_keys_test.py), whether kestro still runs after four keys and
an X round trip, and whether four moves then end it. Not a CTest test: it reports, and its
first answer changes once the X11 binding takes the keys another way.
    WL_INJECT=.../wl_inject python3 xwayland_kestro_keys.py PATH-TO-KESTRO"""
import os
import shutil
import subprocess
import sys

from wayland_harness import CAP, Sway


def main(kestro):
    with Sway(xwayland=True) as bed:
        copy = os.path.join(bed.scratch, "kestro")   # the build may be private to root
        shutil.copy(kestro, copy)
        saver = bed.spawn([copy, "/s"])
        for _ in range(100):   # each look is a frame of the compositor's
            shot = bed.screenshot(0)
            if shot.share("000000") > 0.9:
                break
        else:
            sys.exit(f"kestro did not cover the output: {shot.path}")
        print("kestro covers the output")
        print("X input focus:", x_focus(bed), "(0x0: None, 0x1: PointerRoot)")
        bed.key("a", "s", "d", "f")
        x_focus(bed)   # a round trip to Xwayland, after the keys reached it
        print("after four keys kestro", "still runs" if saver.poll() is None else f"ended ({saver.returncode})")
        if saver.poll() is None:
            for step in range(4):
                bed.move(100 + 10 * step, 100)
            try:
                print("after four moves kestro ended with status", saver.wait(CAP))
            except subprocess.TimeoutExpired:
                print("kestro still runs after four moves")


FOCUS_QUERY = """
import ctypes
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XGetInputFocus.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int)]
focus, revert = ctypes.c_ulong(), ctypes.c_int()
x.XGetInputFocus(x.XOpenDisplay(None), ctypes.byref(focus), ctypes.byref(revert))
print(hex(focus.value))
"""


def x_focus(bed):
    """The X input focus, asked as the bed's user (Xwayland takes only its own user's clients)."""
    return bed.run([sys.executable, "-c", FOCUS_QUERY]).strip()


if __name__ == "__main__":
    main(sys.argv[1])
