// SPDX-License-Identifier: MIT
// The reference for kestro's cost on X: the least a client can do to move one
// 55 x 53 picture 4 pixels every 10 ms across a full-screen black window.
// It sleeps in poll until an absolute deadline, draws the changed strip (the
// picture at its new place and the black strip it left), flushes once, and
// drains whatever events came. bench_linux_saver runs it beside kestro and
// prints kestro's figures as ratios to it.
// Run: bench_bare_mover on $DISPLAY; ends on SIGTERM.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWidth = 55, kHeight = 53, kStep = 4;
constexpr auto kPace = std::chrono::milliseconds(10);

Window full_screen_window(Display* d) {
    const int screen = DefaultScreen(d);
    XSetWindowAttributes a{};
    a.override_redirect = True;
    a.background_pixel = BlackPixel(d, screen);
    const Window w = XCreateWindow(d, RootWindow(d, screen), 0, 0, unsigned(DisplayWidth(d, screen)),
                                   unsigned(DisplayHeight(d, screen)), 0, CopyFromParent, InputOutput,
                                   CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
    XSelectInput(d, w, KeyPressMask | ButtonPressMask | PointerMotionMask | ExposureMask);
    XMapRaised(d, w);
    return w;
}

// Something to see: a lit square with a darker border.
Pixmap picture(Display* d, Window w, GC gc) {
    const int screen = DefaultScreen(d);
    const Pixmap p = XCreatePixmap(d, w, kWidth, kHeight, unsigned(DefaultDepth(d, screen)));
    XSetForeground(d, gc, 0x806040);
    XFillRectangle(d, p, gc, 0, 0, kWidth, kHeight);
    XSetForeground(d, gc, 0xf0c080);
    XFillRectangle(d, p, gc, 4, 4, kWidth - 8, kHeight - 8);
    return p;
}

void sleep_until(Display* d, Clock::time_point deadline) {
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return;
        pollfd fd{ConnectionNumber(d), POLLIN, 0};
        if (poll(&fd, 1, int(left)) > 0) return;   // events: drained with the next step
    }
}

}  // namespace

int main() {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return 1;
    const Window w = full_screen_window(d);
    const GC gc = XCreateGC(d, w, 0, nullptr);
    XSetGraphicsExposures(d, gc, False);
    const Pixmap p = picture(d, w, gc);
    const int width = DisplayWidth(d, DefaultScreen(d));
    int x = 0;
    const int y = DisplayHeight(d, DefaultScreen(d)) / 2;
    auto deadline = Clock::now();
    for (;;) {
        deadline += kPace;
        sleep_until(d, deadline);
        x = x + kWidth + kStep > width ? 0 : x + kStep;
        XCopyArea(d, p, w, gc, 0, 0, kWidth, kHeight, x, y);
        XSetForeground(d, gc, BlackPixel(d, DefaultScreen(d)));
        XFillRectangle(d, w, gc, x == 0 ? width - kWidth - kStep : x - kStep, y, kStep, kHeight);
        XFlush(d);
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
        }
    }
}
