// SPDX-License-Identifier: MIT
// The reference for kestro's cost on X: the least a client can do to show what
// the saver shows in its row sweep. One 55 x 53 picture with four frames,
// uploaded once as server-side pixmaps, moves 4 pixels every 10 ms along rows
// 53 pixels high from the top down (left edge at 4, 8, ... 648, as the saver's
// rows), and shows the next frame every 100 ms, on a full-screen black window.
// It sleeps in poll until an absolute deadline, draws the change (the frame at
// its new place and the black strip it left: two requests, 48 bytes), flushes
// once and drains whatever events came. The frame change falls on a step's
// deadline, so it costs no wake-up of its own. Every frame lights its whole
// 55 x 53 box, so the bench reads its place the same way as the saver's.
// Run: bench_bare_mover on $DISPLAY; ends on SIGTERM.
#include <X11/Xlib.h>
#include <poll.h>

#include <array>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWidth = 55, kHeight = 53, kStep = 4, kStepsPerRow = 162;
constexpr int kStepsPerFrame = 10;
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

// Four frames to tell apart: a lit border around an inner square of another colour.
std::array<Pixmap, 4> frames(Display* d, Window w) {
    const GC gc = XCreateGC(d, w, 0, nullptr);
    const unsigned long inner[4] = {0xf0c080, 0x80c0f0, 0xc0f080, 0xf080c0};
    std::array<Pixmap, 4> p{};
    for (int i = 0; i < 4; ++i) {
        p[std::size_t(i)] = XCreatePixmap(d, w, kWidth, kHeight, unsigned(DefaultDepth(d, DefaultScreen(d))));
        XSetForeground(d, gc, 0x806040);
        XFillRectangle(d, p[std::size_t(i)], gc, 0, 0, kWidth, kHeight);
        XSetForeground(d, gc, inner[i]);
        XFillRectangle(d, p[std::size_t(i)], gc, 4 + i, 4 + i, kWidth - 8 - 2 * i, kHeight - 8 - 2 * i);
    }
    XFreeGC(d, gc);
    return p;
}

// Whether events came before the deadline; they are drained after the step.
bool sleep_until(Display* d, Clock::time_point deadline) {
    bool events = false;
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return events;
        pollfd fd{ConnectionNumber(d), POLLIN, 0};
        // Once events are known to wait, only the deadline is waited for.
        if (poll(&fd, events ? 0 : 1, int(left)) > 0) events = true;
    }
}

}  // namespace

int main() {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return 1;
    const Window w = full_screen_window(d);
    const std::array<Pixmap, 4> picture = frames(d, w);
    const GC copy = XCreateGC(d, w, 0, nullptr);
    XSetGraphicsExposures(d, copy, False);
    XGCValues black_values{};
    black_values.foreground = BlackPixel(d, DefaultScreen(d));
    const GC black = XCreateGC(d, w, GCForeground, &black_values);
    const int rows = DisplayHeight(d, DefaultScreen(d)) / kHeight;

    long step = 0;
    auto deadline = Clock::now();
    for (;;) {
        deadline += kPace;
        const bool events = sleep_until(d, deadline);
        const long at = step % (long(rows) * kStepsPerRow);
        const int x = int(at % kStepsPerRow + 1) * kStep, y = int(at / kStepsPerRow) * kHeight;
        const Pixmap frame = picture[std::size_t(step / kStepsPerFrame % 4)];
        XCopyArea(d, frame, w, copy, 0, 0, kWidth, kHeight, x, y);
        if (at % kStepsPerRow == 0) {
            // A new row: clear the picture where the last row ended.
            const int last_y = (at == 0 ? rows - 1 : int(at / kStepsPerRow) - 1) * kHeight;
            XFillRectangle(d, w, black, kStepsPerRow * kStep, last_y, kWidth, kHeight);
        } else {
            XFillRectangle(d, w, black, x - kStep, y, kStep, kHeight);
        }
        XFlush(d);
        while (events && XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
        }
        ++step;
    }
}
