// SPDX-License-Identifier: MIT
// The reference for kestro's cost on X: the least a client can do to show what
// the saver shows in its row sweep, with the saver's two timers. One 55 x 53
// picture with four frames, uploaded once as server-side pixmaps, moves 4
// pixels a step along rows 53 pixels high from the top down (left edge at 4,
// 8, ... 648, as the saver's rows), on a full-screen black window; a step
// waits 10 ms from the clock reading taken when it was made, so steps are a
// little more than 10 ms apart, as the saver's paced wait makes them. A frame
// timer of its own, every 100 ms from its previous deadline and so never in
// step with the moves, shows the next frame where the picture stands. As in
// kestro's loop, a tick due within 1 ms of a step's end is served by the same
// wake-up. It sleeps in ppoll (timer slack 1 ns, as kestro's) until the
// earlier deadline, draws what changed (a move: the frame at its new place
// and the black strip it left, two requests; a tick alone: the frame, one),
// flushes once and drains whatever events came. Every frame lights its whole 55 x 53 box, so the bench reads
// its place the same way as the saver's.
// Run: bench_bare_mover on $DISPLAY; ends on SIGTERM.
#include <X11/Xlib.h>
#include <poll.h>
#include <sys/prctl.h>

#include <algorithm>
#include <array>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWidth = 55, kHeight = 53, kStep = 4, kStepsPerRow = 162;
constexpr auto kPace = std::chrono::milliseconds(10);
constexpr auto kFrameInterval = std::chrono::milliseconds(100);
constexpr auto kSlack = std::chrono::milliseconds(1);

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

// Whether events came before the deadline; they are drained after drawing.
// To the nanosecond, as kestro sleeps.
bool sleep_until(Display* d, Clock::time_point deadline) {
    bool events = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - Clock::now()).count();
        if (left <= 0) return events;
        pollfd fd{ConnectionNumber(d), POLLIN, 0};
        const timespec timeout{time_t(left / 1'000'000'000), long(left % 1'000'000'000)};
        // Once events are known to wait, only the deadline is waited for.
        if (ppoll(&fd, events ? 0 : 1, &timeout, nullptr) > 0) events = true;
    }
}

}  // namespace

int main() {
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);   // as kestro: wake-ups as late as asked, no later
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

    long step = -1, frame = 0;      // the first step, to the first place, at once
    auto step_due = Clock::now();
    auto tick_due = step_due + kFrameInterval;
    for (;;) {
        // A tick just before or after the step's end shares its wake-up.
        const auto wake = tick_due <= step_due + kSlack ? std::min(step_due, tick_due) : step_due;
        const bool events = sleep_until(d, wake);
        const auto now = Clock::now();
        if (tick_due <= now + kSlack) {
            ++frame;
            while (tick_due <= now + kSlack) tick_due += kFrameInterval;
        }
        const bool moves = step_due <= now;
        if (moves) {
            ++step;
            step_due = Clock::now() + kPace;   // the wait counts from the step's own reading
        }
        const long at = step % (long(rows) * kStepsPerRow);
        const int x = int(at % kStepsPerRow + 1) * kStep, y = int(at / kStepsPerRow) * kHeight;
        XCopyArea(d, picture[std::size_t(frame % 4)], w, copy, 0, 0, kWidth, kHeight, x, y);
        if (moves && at % kStepsPerRow == 0) {
            // A new row: clear the picture where the last row ended.
            const int last_y = (at == 0 ? rows - 1 : int(at / kStepsPerRow) - 1) * kHeight;
            XFillRectangle(d, w, black, kStepsPerRow * kStep, last_y, kWidth, kHeight);
        } else if (moves) {
            XFillRectangle(d, w, black, x - kStep, y, kStep, kHeight);
        }
        XFlush(d);
        while (events && XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
        }
    }
}
