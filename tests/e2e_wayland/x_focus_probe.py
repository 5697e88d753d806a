# SPDX-License-Identifier: MIT
"""An X client that shows where keys go under Xwayland: it maps an override-redirect window
over the whole screen (as the saver's is), takes the keyboard as told, and reports on standard
output, one line each: "mapped", "window 0x... focus 0x..." (its window, and the X input focus
once it has asked for it and made a round trip), then "key CODE" for each key press and
"motion focus 0x..." for each pointer motion that reaches it, with the X input focus then. Runs until killed.
    x_focus_probe.py none|set-focus|grab WIDTH HEIGHT
none: takes nothing; set-focus: XSetInputFocus on its window, and waits until the focus leaves
it again; grab: XGrabKeyboard on it."""
import ctypes
import struct
import sys

KEY_PRESS, MOTION_NOTIFY, FOCUS_OUT, MAP_NOTIFY = 2, 6, 10, 19
KEY_PRESS_MASK, POINTER_MOTION_MASK, STRUCTURE_NOTIFY_MASK, FOCUS_CHANGE_MASK = 1 << 0, 1 << 6, 1 << 17, 1 << 21
CW_BACK_PIXEL, CW_OVERRIDE_REDIRECT, CW_EVENT_MASK = 1 << 1, 1 << 9, 1 << 11
REVERT_TO_PARENT, CURRENT_TIME, GRAB_MODE_ASYNC, GRAB_SUCCESS = 2, 0, 1, 0


class SetWindowAttributes(ctypes.Structure):
    _fields_ = [("background_pixmap", ctypes.c_ulong), ("background_pixel", ctypes.c_ulong),
                ("border_pixmap", ctypes.c_ulong), ("border_pixel", ctypes.c_ulong),
                ("bit_gravity", ctypes.c_int), ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
                ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong),
                ("save_under", ctypes.c_int), ("event_mask", ctypes.c_long),
                ("do_not_propagate_mask", ctypes.c_long), ("override_redirect", ctypes.c_int),
                ("colormap", ctypes.c_ulong), ("cursor", ctypes.c_ulong)]


def xlib():
    x = ctypes.CDLL("libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XCreateWindow.restype = ctypes.c_ulong
    x.XCreateWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                ctypes.c_uint, ctypes.c_uint, ctypes.c_int, ctypes.c_uint, ctypes.c_void_p,
                                ctypes.c_ulong, ctypes.POINTER(SetWindowAttributes)]
    x.XMapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
    x.XGetInputFocus.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int)]
    x.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
    x.XGrabKeyboard.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                ctypes.c_ulong]
    return x


def main(mode, width, height):
    x = xlib()
    display = x.XOpenDisplay(None)
    if not display:
        sys.exit("x_focus_probe: cannot open the display")
    attributes = SetWindowAttributes(background_pixel=0x00FF00, override_redirect=1,
                                     event_mask=KEY_PRESS_MASK | POINTER_MOTION_MASK | STRUCTURE_NOTIFY_MASK |
                                     FOCUS_CHANGE_MASK)
    window = x.XCreateWindow(display, x.XDefaultRootWindow(display), 0, 0, width, height, 0, 0, 1, None,
                             CW_BACK_PIXEL | CW_OVERRIDE_REDIRECT | CW_EVENT_MASK, ctypes.byref(attributes))
    x.XMapWindow(display, window)
    event = ctypes.create_string_buffer(192)
    while struct.unpack_from("=i", event, 0)[0] != MAP_NOTIFY:
        x.XNextEvent(display, event)
    if mode == "set-focus":
        x.XSetInputFocus(display, window, REVERT_TO_PARENT, CURRENT_TIME)
        # The compositor's window manager takes the focus back when it sees it move, a moment
        # later: keys typed before that would still come. A user types long after.
        while struct.unpack_from("=i", event, 0)[0] != FOCUS_OUT:
            x.XNextEvent(display, event)
    elif mode == "grab":
        status = x.XGrabKeyboard(display, window, 0, GRAB_MODE_ASYNC, GRAB_MODE_ASYNC, CURRENT_TIME)
        if status != GRAB_SUCCESS:
            sys.exit(f"x_focus_probe: XGrabKeyboard said {status}")
    x.XSync(display, 0)
    focus, revert = ctypes.c_ulong(), ctypes.c_int()
    x.XGetInputFocus(display, ctypes.byref(focus), ctypes.byref(revert))
    print("mapped", flush=True)
    print(f"window {window:#x} focus {focus.value:#x}", flush=True)
    while True:
        x.XNextEvent(display, event)
        kind = struct.unpack_from("=i", event, 0)[0]
        if kind == KEY_PRESS:
            # XKeyEvent on LP64: ... state (uint) at 80, keycode (uint) at 84.
            print(f"key {struct.unpack_from('=I', event, 84)[0]}", flush=True)
        elif kind == MOTION_NOTIFY:
            x.XGetInputFocus(display, ctypes.byref(focus), ctypes.byref(revert))
            print(f"motion focus {focus.value:#x}", flush=True)


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]), int(sys.argv[3]))
