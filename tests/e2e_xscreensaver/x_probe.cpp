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
//
// Every line is flushed at once, so a test can read it while the probe runs.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int usage() {
    std::fputs("usage: x_probe host WxH+X+Y RRGGBB | gone | watch [ID...] | grab | close ID\n",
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

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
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
    return usage();
}
