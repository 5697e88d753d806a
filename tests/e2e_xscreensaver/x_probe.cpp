// SPDX-License-Identifier: MIT
// A small X client for the end-to-end tests, in the role the xscreensaver
// daemon plays for a hack, and as a witness of what the hack does:
//
//   x_probe host WxH+X+Y RRGGBB   maps a borderless window of that colour and
//                                 prints its id (0x...); stays until killed,
//                                 which destroys the window
//   x_probe gone                  prints the id of a window it created and
//                                 destroyed at once; stays until killed, so
//                                 the id is not handed out again meanwhile
//   x_probe watch [ID...]         prints "create 0x..." for every window made
//                                 on the root or inside the given windows, and
//                                 "mark" each time the root's KESTRO_WATCH_MARK
//                                 property is set (what came before it has been
//                                 printed then); runs until killed
//   x_probe grab                  grabs and releases the keyboard and the
//                                 pointer; exit status 0 when both succeed
//   x_probe close ID              asks the window to close, as a window
//                                 manager's close button does (WM_DELETE_WINDOW)
//   x_probe drawn ID|root [N]     waits until something has been drawn on the
//                                 window (or any window in it) N times, 1 unless
//                                 told; a batch of drawing counts once
//   x_probe destroyed ID          waits until the window is destroyed
//   x_probe ended PID SECONDS     waits up to SECONDS for the process to end (any
//                                 process, not only a child); status 1 if it runs on
//
// The waiting modes block on the server's events or the kernel's, never on a
// clock; a test bounds them with timeout(1) where it has no bound of its own.
// Every line is flushed at once, so a test can read it while the probe runs.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int usage() {
    std::fputs("usage: x_probe host WxH+X+Y RRGGBB | gone | watch [ID...] | grab | close ID |\n"
               "               drawn ID|root [N] | destroyed ID | ended PID SECONDS\n",
               stderr);
    return 2;
}

[[noreturn]] void wait_forever(Display* d) {
    XEvent ev;
    for (;;) XNextEvent(d, &ev);
}

Window make_window(Display* d, int x, int y, unsigned w, unsigned h, unsigned long pixel) {
    XSetWindowAttributes attrs{};
    attrs.override_redirect = True;   // as the daemon's own window: no manager moves it
    attrs.background_pixel = pixel;
    attrs.event_mask = StructureNotifyMask;
    const int screen = DefaultScreen(d);
    return XCreateWindow(d, RootWindow(d, screen), x, y, w, h, 0, CopyFromParent, InputOutput,
                         CopyFromParent, CWOverrideRedirect | CWBackPixel | CWEventMask, &attrs);
}

int host(Display* d, const char* geometry, const char* colour) {
    int x = 0, y = 0;
    unsigned w = 0, h = 0;
    const int got = XParseGeometry(geometry, &x, &y, &w, &h);
    if ((got & (WidthValue | HeightValue)) != (WidthValue | HeightValue)) return usage();
    const unsigned long rgb = std::strtoul(colour, nullptr, 16);
    XColor c{};
    c.red = static_cast<unsigned short>(((rgb >> 16) & 0xff) * 257);
    c.green = static_cast<unsigned short>(((rgb >> 8) & 0xff) * 257);
    c.blue = static_cast<unsigned short>((rgb & 0xff) * 257);
    XAllocColor(d, DefaultColormap(d, DefaultScreen(d)), &c);

    const Window win = make_window(d, x, y, w, h, c.pixel);
    XMapRaised(d, win);
    XEvent ev;
    do XNextEvent(d, &ev);
    while (ev.type != MapNotify);
    std::printf("0x%lx\n", win);
    std::fflush(stdout);
    wait_forever(d);
}

int gone(Display* d) {
    const Window win = make_window(d, 0, 0, 10, 10, 0);
    XDestroyWindow(d, win);
    XSync(d, False);
    std::printf("0x%lx\n", win);
    std::fflush(stdout);
    wait_forever(d);
}

int watch(Display* d, int count, char** ids) {
    const Atom mark = XInternAtom(d, "KESTRO_WATCH_MARK", False);
    XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask | PropertyChangeMask);
    for (int i = 0; i < count; ++i)
        XSelectInput(d, static_cast<Window>(std::strtoul(ids[i], nullptr, 0)), SubstructureNotifyMask);
    XSync(d, False);
    std::puts("watching");
    std::fflush(stdout);
    XEvent ev;
    for (;;) {
        XNextEvent(d, &ev);
        if (ev.type == CreateNotify) {
            std::printf("create 0x%lx in 0x%lx\n", ev.xcreatewindow.window, ev.xcreatewindow.parent);
            std::fflush(stdout);
        } else if (ev.type == PropertyNotify && ev.xproperty.atom == mark) {
            std::puts("mark");
            std::fflush(stdout);
        }
    }
}

int grab(Display* d) {
    const Window root = DefaultRootWindow(d);
    const int keyboard = XGrabKeyboard(d, root, False, GrabModeAsync, GrabModeAsync, CurrentTime);
    const int pointer = XGrabPointer(d, root, False, ButtonPressMask, GrabModeAsync, GrabModeAsync,
                                     None, None, CurrentTime);
    XUngrabKeyboard(d, CurrentTime);
    XUngrabPointer(d, CurrentTime);
    XSync(d, False);
    std::printf("keyboard %d pointer %d\n", keyboard, pointer);
    return keyboard == GrabSuccess && pointer == GrabSuccess ? 0 : 1;
}

int ask_to_close(Display* d, const char* id) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = static_cast<Window>(std::strtoul(id, nullptr, 0));
    ev.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, ev.xclient.window, False, NoEventMask, &ev);
    XSync(d, False);
    return 0;
}

Window window_named(Display* d, const char* id) {
    return std::strcmp(id, "root") == 0 ? DefaultRootWindow(d)
                                        : static_cast<Window>(std::strtoul(id, nullptr, 0));
}

// One report a batch: the damage is cleared after each, so the next drawing
// reports again. A new damage object reports the whole window at once, and
// reports nothing more until it is cleared: that report is dropped with the
// round trip, and only then is the damage cleared, so no drawing after that
// goes unreported.
int drawn(Display* d, const char* id, long times) {
    int event_base = 0, error_base = 0;
    if (!XDamageQueryExtension(d, &event_base, &error_base)) {
        std::fputs("x_probe: the server has no DAMAGE extension\n", stderr);
        return 1;
    }
    const Damage damage = XDamageCreate(d, window_named(d, id), XDamageReportNonEmpty);
    XSync(d, True);
    XDamageSubtract(d, damage, None, None);
    XEvent ev;
    for (long seen = 0; seen < times;) {
        XNextEvent(d, &ev);
        if (ev.type != event_base + XDamageNotify) continue;
        XDamageSubtract(d, damage, None, None);
        ++seen;
    }
    return 0;
}

bool window_gone = false;
int note_gone(Display*, XErrorEvent* error) {
    if (error->error_code == BadWindow) window_gone = true;
    return 0;
}

// Selects the window's events first, then asks whether it still exists: a
// destruction in between is seen either way.
int destroyed(Display* d, const char* id) {
    const Window win = window_named(d, id);
    XSetErrorHandler(note_gone);
    XSelectInput(d, win, StructureNotifyMask);
    XWindowAttributes attrs;
    if (!XGetWindowAttributes(d, win, &attrs) || window_gone) return 0;
    XEvent ev;
    do XNextEvent(d, &ev);
    while (ev.type != DestroyNotify || ev.xdestroywindow.window != win);
    return 0;
}

// A pidfd becomes readable when its process ends.
int ended(const char* pid_text, const char* seconds_text) {
    const long pid = std::strtol(pid_text, nullptr, 10);
    const int fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (fd < 0) return errno == ESRCH ? 0 : 2;
    pollfd end{fd, POLLIN, 0};
    const int ready = poll(&end, 1, static_cast<int>(std::strtod(seconds_text, nullptr) * 1000));
    close(fd);
    return ready > 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    if (std::string(argv[1]) == "ended") return argc == 4 ? ended(argv[2], argv[3]) : usage();
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fputs("x_probe: cannot open the display\n", stderr);
        return 1;
    }
    const std::string mode = argv[1];
    if (mode == "host" && argc == 4) return host(d, argv[2], argv[3]);
    if (mode == "gone" && argc == 2) return gone(d);
    if (mode == "watch") return watch(d, argc - 2, argv + 2);
    if (mode == "grab" && argc == 2) return grab(d);
    if (mode == "close" && argc == 3) return ask_to_close(d, argv[2]);
    if (mode == "drawn" && (argc == 3 || argc == 4))
        return drawn(d, argv[2], argc == 4 ? std::strtol(argv[3], nullptr, 10) : 1);
    if (mode == "destroyed" && argc == 3) return destroyed(d, argv[2]);
    return usage();
}
