# SPDX-License-Identifier: MIT
"""A keyboard and a mouse for the Wayland tests under mutter, through its RemoteDesktop D-Bus
API, with wl_inject's line protocol: "ready" once the session runs, then for each command on
standard input "ok" once mutter has taken it, or "error: ...".
    key NAME...   press and release each key: one character (a, 1, space as " ") or an xkb
                  keysym name from KEYSYMS
    button N      press and release button N: 1 left, 2 middle, 3 right
    motion DX DY  the pointer moved by DX, DY
Absolute moves need a ScreenCast stream (PipeWire), so "move" is refused. The session lives as
long as this process's connection to the bus: mutter ends it when its creator goes. Its
keyboard and pointer exist from "ready" on (see Session).
Runs with Debian's python3 (python3-gi), on DBUS_SESSION_BUS_ADDRESS."""
import sys

from gi.repository import Gio, GLib

SERVICE = "org.gnome.Mutter.RemoteDesktop"
KEYSYMS = {"space": 0x20, "Return": 0xFF0D, "Escape": 0xFF1B, "Tab": 0xFF09, "BackSpace": 0xFF08,
           "Shift_L": 0xFFE1, "Control_L": 0xFFE3}
BUTTONS = {"1": 0x110, "2": 0x112, "3": 0x111}   # evdev BTN_LEFT, BTN_MIDDLE, BTN_RIGHT


def keysym(name):
    if name in KEYSYMS:
        return KEYSYMS[name]
    if len(name) == 1 and 0x20 < ord(name) < 0x7F:
        return ord(name)   # Latin-1 keysyms are the characters' codes
    raise ValueError(f"no key {name}")


class Session:
    def __init__(self, bus):
        self.bus = bus
        path, = self.call("/org/gnome/Mutter/RemoteDesktop", SERVICE, "CreateSession")
        self.path = path
        self.call(path, SERVICE + ".Session", "Start")
        # mutter makes the session's keyboard and pointer at their first use, and only then does
        # the seat say it has them: a client that asks for them afterwards has missed that
        # first key or click. So both are used once now, before any test's client starts, as
        # a real keyboard and mouse are there before any client.
        self.session("NotifyKeyboardKeysym", "(ub)", KEYSYMS["Shift_L"], True)
        self.session("NotifyKeyboardKeysym", "(ub)", KEYSYMS["Shift_L"], False)
        self.session("NotifyPointerMotionRelative", "(dd)", 0.0, 0.0)

    def call(self, path, interface, method, args=None):
        reply = self.bus.call_sync(SERVICE, path, interface, method, args, None, Gio.DBusCallFlags.NONE, -1, None)
        return reply.unpack() if reply else ()

    def session(self, method, signature, *values):
        self.call(self.path, SERVICE + ".Session", method, GLib.Variant(signature, values))

    def run(self, words):
        verb, args = words[0], words[1:]
        if verb == "key" and args:
            for name in args:
                self.session("NotifyKeyboardKeysym", "(ub)", keysym(name), True)
                self.session("NotifyKeyboardKeysym", "(ub)", keysym(name), False)
        elif verb == "button" and len(args) == 1 and args[0] in BUTTONS:
            self.session("NotifyPointerButton", "(ib)", BUTTONS[args[0]], True)
            self.session("NotifyPointerButton", "(ib)", BUTTONS[args[0]], False)
        elif verb == "motion" and len(args) == 2:
            self.session("NotifyPointerMotionRelative", "(dd)", float(int(args[0])), float(int(args[1])))
        elif verb == "move":
            raise ValueError("mutter moves the pointer to a place only within a ScreenCast stream (PipeWire)")
        else:
            raise ValueError(f"cannot read {' '.join(words)!r}")


def main():
    session = Session(Gio.bus_get_sync(Gio.BusType.SESSION, None))
    print("ready", flush=True)
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        try:
            session.run(words)
            print("ok", flush=True)
        except (ValueError, GLib.Error) as problem:
            print(f"error: {problem}", flush=True)


if __name__ == "__main__":
    main()
