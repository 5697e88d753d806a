# SPDX-License-Identifier: MIT
"""Runs Kestro.scr under Wine on a private X server, and looks at what it shows.

Shared by the end-to-end tests and the benchmark. Every X server is a fresh
Xvfb on a free display; the Wine prefix is made once per test run (see
prefix_setup.py) and passed in WINE_PREFIX_DIR. Without a window manager
nothing moves the keyboard focus to a window, so callers focus the window
before typing (xdotool windowfocus), as a window manager would on a click.
"""
import ctypes
import os
import re
import struct
import subprocess
import time
import unittest

import scenarios

SCREEN = (1024, 768)
# Caps on waits, well above the slowest loaded run: a wait ends at its event.
WINDOW_CAP = scenarios.number("caps", "window_seconds")   # for a window to show
LOOK_CAP = scenarios.number("caps", "look_seconds")       # for the screen to show a state
END_CAP = scenarios.number("caps", "end_seconds")         # for a program to end
CLIENT_MESSAGE = 33   # X event type
X_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)


def wait_until(predicate, seconds, step=0.05):
    """Polls until predicate() is true; returns its last value."""
    end = time.monotonic() + seconds
    while True:
        value = predicate()
        if value or time.monotonic() > end:
            return value
        time.sleep(step)


class XServer:
    """An Xvfb of SCREEN's size on a display of its own choosing; or, nested in
    another XServer, an Xephyr whose size RandR can change (xrandr -s)."""

    def __init__(self, size=SCREEN, nested_in=None):
        self.size = size
        read_end, write_end = os.pipe()
        if nested_in:
            server = ["Xephyr", "-displayfd", str(write_end), "-screen", f"{size[0]}x{size[1]}", "-resizeable"]
        else:
            server = ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{size[0]}x{size[1]}x24"]
        self.proc = subprocess.Popen(
            # Without -noreset the server forgets its RandR monitors whenever its last client goes.
            server + ["-nolisten", "tcp", "-noreset"], env=nested_in.env if nested_in else None,
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read_end, 16)
            if not chunk:
                raise RuntimeError(f"{server[0]} did not start")
            number += chunk
        os.close(read_end)
        self.display = ":" + number.decode().strip()
        self.env = dict(os.environ, DISPLAY=self.display)

    def close(self):
        self.proc.terminate()
        self.proc.wait(10)

    def tool(self, *args):
        """Runs an X client (xdotool, import, ...) on this display; its standard output."""
        return subprocess.run(args, env=self.env, check=True, capture_output=True, timeout=30).stdout

    # ---- looking ----------------------------------------------------------------

    def screenshot(self, save_as=None):
        """The screen as an Image; also saved as PNG under save_as, to look at."""
        raw = self.tool("import", "-window", "root", "-depth", "8", "rgb:-")
        image = Image(self.size[0], self.size[1], raw)
        if save_as:
            self.tool("import", "-window", "root", save_as)
        return image

    def windows(self, name=None, pid=None):
        """Ids of the visible windows with this exact name, or of this process."""
        args = ["xdotool", "search", "--onlyvisible"]
        args += ["--name", "^" + re.escape(name) + "$"] if name is not None else ["--pid", str(pid)]
        out = subprocess.run(args, env=self.env, capture_output=True, timeout=30).stdout
        return out.split()

    def geometry(self, window):
        """(x, y, width, height) of a window, as the X server has it."""
        out = self.tool("xdotool", "getwindowgeometry", window).decode()
        x, y = re.search(r"Position: (-?\d+),(-?\d+)", out).groups()
        w, h = re.search(r"Geometry: (\d+)x(\d+)", out).groups()
        return int(x), int(y), int(w), int(h)

    def window_icons(self, window):
        """{(width, height): [ARGB pixel, ...]} of the icons a window shows (_NET_WM_ICON)."""
        out = self.tool("xprop", "-id", window, "-notype", "32c", "_NET_WM_ICON").decode()
        values = [int(v) for v in out.split("=", 1)[1].replace(",", " ").split()] if "=" in out else []
        icons = {}
        while len(values) >= 2:
            w, h = values[:2]
            icons[(w, h)] = values[2:2 + w * h]
            values = values[2 + w * h:]
        return icons

    def pointer_image(self):
        """(width, height, hot x, hot y, visible pixels) of the pointer shown now."""
        class CursorImage(ctypes.Structure):
            _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short),
                        ("width", ctypes.c_ushort), ("height", ctypes.c_ushort),
                        ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
                        ("serial", ctypes.c_ulong), ("pixels", ctypes.POINTER(ctypes.c_ulong)),
                        ("atom", ctypes.c_ulong), ("name", ctypes.c_char_p)]
        x11 = xlib()
        xfixes = ctypes.CDLL("libXfixes.so.3")
        xfixes.XFixesGetCursorImage.restype = ctypes.POINTER(CursorImage)
        xfixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
        display = x11.XOpenDisplay(self.display.encode())
        try:
            image = xfixes.XFixesGetCursorImage(display).contents
            visible = sum(1 for i in range(image.width * image.height) if (image.pixels[i] >> 24) & 0xFF)
            return image.width, image.height, image.xhot, image.yhot, visible
        finally:
            x11.XCloseDisplay(display)

    def answers_ping(self, window, seconds=10):
        """Whether the program of `window` (an id) answers a window manager's ping (_NET_WM_PING)
        within `seconds`. Wine answers it when that window's thread reads its X events, in order,
        so the answer comes after the thread has taken in every input sent to it before."""
        x11 = xlib()
        x11.XInternAtom.restype = ctypes.c_ulong
        x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
        # A window gone already is a BadWindow error, which by default ends this process.
        errors = []
        handler = X_ERROR_HANDLER(lambda _display, _error: errors.append(1) or 0)
        x11.XSetErrorHandler.restype = X_ERROR_HANDLER
        x11.XSetErrorHandler.argtypes = [X_ERROR_HANDLER]
        previous = x11.XSetErrorHandler(handler)
        display = x11.XOpenDisplay(self.display.encode())
        if not display:
            raise RuntimeError(f"cannot open {self.display}")
        try:
            root = x11.XDefaultRootWindow(display)
            protocols = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
            ping = x11.XInternAtom(display, b"_NET_WM_PING", 0)
            x11.XSelectInput(display, root, MapWatch.SUBSTRUCTURE_NOTIFY_MASK)
            # XClientMessageEvent on LP64: type, serial, send_event, display, window,
            # message_type, format, then data.l[5] from byte 56.
            event = ctypes.create_string_buffer(192)
            struct.pack_into("=i4xQi4xQQQi4x5q", event, 0, CLIENT_MESSAGE, 0, 1, 0, int(window, 0), protocols, 32,
                             ping, 0, int(window, 0), 0, 0)
            x11.XSendEvent(display, int(window, 0), 0, 0, event)
            x11.XSync(display, 0)
            if errors:
                return False

            def answered():
                while x11.XPending(display):
                    x11.XNextEvent(display, event)
                    kind, = struct.unpack_from("=i", event, 0)
                    message_type, = struct.unpack_from("=Q", event, 40)
                    data = struct.unpack_from("=5q", event, 56)
                    if kind == CLIENT_MESSAGE and message_type == protocols and data[0] == ping and \
                            data[2] == int(window, 0):
                        return True
                return False
            return bool(wait_until(answered, seconds, step=0.02))
        finally:
            x11.XCloseDisplay(display)
            x11.XSetErrorHandler(previous)

    def watch_maps(self):
        """Starts counting top-level windows mapped from now on; see MapWatch."""
        return MapWatch(self)

    # ---- input --------------------------------------------------------------------

    def key(self, name, window=None):
        args = ["xdotool"] + (["windowfocus", "--sync", window] if window else []) + ["key", name]
        self.tool(*args)

    def click(self, button, at=None):
        self.tool("xdotool", *(["mousemove", str(at[0]), str(at[1])] if at else []), "click", str(button))

    def move(self, x, y):
        self.tool("xdotool", "mousemove", str(x), str(y))


def xlib():
    """libX11 through ctypes, with the signatures the harness uses."""
    lib = ctypes.CDLL("libX11.so.6")
    lib.XOpenDisplay.restype = ctypes.c_void_p
    lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    lib.XDefaultRootWindow.restype = ctypes.c_ulong
    lib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    lib.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
    lib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    lib.XPending.argtypes = [ctypes.c_void_p]
    lib.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
    return lib


class MapWatch:
    """Counts MapNotify events of the root window's children (top-level windows shown).

    The watch's own connection has selected them when the constructor returns,
    and stop() makes a round trip to the server first, so every map the server
    made between the two is counted, with no waiting on the clock.
    """

    SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
    MAP_NOTIFY = 19

    def __init__(self, server):
        self.xlib = xlib()
        self.display = self.xlib.XOpenDisplay(server.display.encode())
        if not self.display:
            raise RuntimeError(f"cannot open {server.display}")
        root = self.xlib.XDefaultRootWindow(self.display)
        self.xlib.XSelectInput(self.display, root, self.SUBSTRUCTURE_NOTIFY_MASK)
        self.xlib.XSync(self.display, 0)

    def stop(self):
        """The number of windows mapped since the start."""
        self.xlib.XSync(self.display, 0)
        event = ctypes.create_string_buffer(192)   # sizeof(XEvent): 24 longs
        maps = 0
        while self.xlib.XPending(self.display):
            self.xlib.XNextEvent(self.display, event)
            maps += int.from_bytes(event.raw[:4], "little") == self.MAP_NOTIFY
        self.xlib.XCloseDisplay(self.display)
        return maps


class Image:
    """Raw RGB pixels, rows top to bottom."""

    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, rgb

    def pixel(self, x, y):
        at = 3 * (y * self.width + x)
        return tuple(self.rgb[at:at + 3])

    def crop(self, box):
        """The part of the image in box = (x, y, width, height), which lies inside it."""
        x, y, w, h = box
        return Image(w, h, b"".join(self.rgb[3 * (row * self.width + x):3 * (row * self.width + x + w)]
                                    for row in range(y, y + h)))

    def blacked_out(self, box):
        """The image with the box (x, y, width, height) black: what shows around a window there."""
        x, y, w, h = box
        x0, x1 = max(x, 0), min(x + w, self.width)
        rgb = bytearray(self.rgb)
        for row in range(max(y, 0), min(y + h, self.height)):
            rgb[3 * (row * self.width + x0):3 * (row * self.width + x1)] = bytes(3 * (x1 - x0))
        return Image(self.width, self.height, bytes(rgb))

    def count(self, colour, box):
        """How many pixels of this colour lie in box = (x, y, width, height)."""
        rgb = self.crop(box).rgb
        return sum(1 for pixel in zip(rgb[0::3], rgb[1::3], rgb[2::3]) if pixel == colour)

    def lit_box(self):
        """The bounding box (x, y, width, height) of all non-black pixels, or None."""
        stride = 3 * self.width
        rows = [y for y in range(self.height) if self.rgb[y * stride:(y + 1) * stride].strip(b"\0")]
        if not rows:
            return None
        left, right = self.width, 0
        for y in rows:
            row = self.rgb[y * stride:(y + 1) * stride]
            first = len(row) - len(row.lstrip(b"\0"))
            last = len(row.rstrip(b"\0")) - 1
            left, right = min(left, first // 3), max(right, last // 3)
        return left, rows[0], right - left + 1, rows[-1] - rows[0] + 1


def wine_env(server, prefix):
    """The environment of Wine's programs on this X server in this prefix. Debian's wineserver
    keeps its socket in a folder it makes under $TMPDIR (else /tmp) and leaves there: it goes
    beside the prefix, in the build folder."""
    temp = prefix.rstrip("/") + "-tmp"
    os.makedirs(temp, mode=0o700, exist_ok=True)
    return dict(server.env, WINEPREFIX=prefix, WINEDEBUG="-all", TMPDIR=temp,
                WINEDLLOVERRIDES="mscoree,mshtml=")   # no installer prompts


class Wine:
    """Kestro.scr on an X server, in the prepared Wine prefix."""

    def __init__(self, server, scr, prefix):
        self.scr = scr
        self.env = wine_env(server, prefix)

    def start(self, *args, scr=None):
        return subprocess.Popen(["wine", scr or self.scr, *args], env=self.env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def run(self, *args, timeout=WINDOW_CAP):
        """Runs to its end: (exit status, seconds taken)."""
        begin = time.monotonic()
        proc = self.start(*args)
        try:
            status = proc.wait(timeout)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
            status = None
        return status, time.monotonic() - begin

    def set_registry(self, key, name, value, kind="REG_SZ"):
        """Sets a value in the prefix (None: deletes it); Wine's programs read it from their next start."""
        args = ["add", key, "/v", name, "/t", kind, "/d", value] if value is not None else ["delete", key, "/v", name]
        subprocess.run(["wine", "reg", *args, "/f"], env=self.env, check=value is not None, capture_output=True,
                       timeout=60)
        self.stop_all()

    def stop_all(self):
        """Ends every Wine process of the prefix, and its server."""
        subprocess.run(["wineserver", "-k"], env=self.env, capture_output=True, timeout=30)
        subprocess.run(["wineserver", "-w"], env=self.env, capture_output=True, timeout=30)


def icon_pixels(path):
    """The first image of an icon file as ARGB values, rows top to bottom (ImageMagick decodes it)."""
    rgba = subprocess.run(["convert", path + "[0]", "-depth", "8", "rgba:-"], check=True,
                          capture_output=True, timeout=60).stdout
    return [rgba[i + 3] << 24 | rgba[i] << 16 | rgba[i + 1] << 8 | rgba[i + 2] for i in range(0, len(rgba), 4)]


def settings():
    """Where the image, the prefix and the assets are, from the environment the test runner sets."""
    scr = os.environ.get("KESTRO_SCR", "")
    prefix = os.environ.get("WINE_PREFIX_DIR", "")
    if not os.path.isfile(scr) or not os.path.isdir(prefix):
        raise SystemExit(f"needs KESTRO_SCR ({scr!r}) and a prepared WINE_PREFIX_DIR ({prefix!r})")
    out_dir = os.environ.get("KESTRO_E2E_OUT", os.getcwd())
    os.makedirs(out_dir, exist_ok=True)
    return scr, prefix, os.environ.get("KESTRO_ASSETS", ""), out_dir


class WineTestCase(unittest.TestCase):
    """A test class with an X server of its own and Wine on the shared prefix.
    The registry values it names, (key, name, value, type), are set for its tests
    and taken out again after them."""
    screen = SCREEN
    registry = ()

    @classmethod
    def setUpClass(cls):
        scr, prefix, cls.assets, cls.out_dir = settings()
        cls.server = XServer(cls.screen)
        cls.wine = Wine(cls.server, scr, prefix)
        for key, name, value, kind in cls.registry:
            cls.wine.set_registry(key, name, value, kind)

    @classmethod
    def tearDownClass(cls):
        for key, name, _, _ in cls.registry:
            cls.wine.set_registry(key, name, None)
        cls.wine.stop_all()
        cls.server.close()

    def start(self, *args, scr=None, windows=1):
        """Starts Kestro.scr (stopped after the test) and waits until it shows this many
        windows: (the process, the windows' ids)."""
        proc = self.wine.start(*args, scr=scr)
        self.addCleanup(stop, proc)
        shown = []

        def showing():
            shown[:] = self.server.windows(pid=proc.pid)
            return len(shown) == windows

        wait_until(showing, WINDOW_CAP)
        self.assertEqual(len(shown), windows, f"{' '.join(args)} shows {windows} window(s)")
        return proc, shown

    def saver_steps(self, steps, hiding=None):
        """Screenshots: one now, then one after each of the next `steps` changes on the screen;
        with the box `hiding` blacked out, where nothing counts."""
        def look():
            shot = self.server.screenshot()
            return shot.blacked_out(hiding) if hiding else shot

        shots = [look()]

        def changed():
            shot = look()
            return shot if shot.rgb != shots[-1].rgb else None

        for _ in range(steps):
            shot = wait_until(changed, LOOK_CAP)
            self.assertIsNotNone(shot, "the saver draws on")
            shots.append(shot)
        return shots


def stop(proc):
    """Kills a process started here if it still runs, and reaps it."""
    if proc.poll() is None:
        proc.kill()
    proc.wait()
