// SPDX-License-Identifier: MIT
// The reference for kestro's cost on X: the least a bare Xlib client does to
// show what the saver shows, from the same pictures, with the saver's two
// timers.
//
// It carries the pictures kestro carries (the same generated table of
// deflated files, runtime/common/assets.h) and decodes them with the same
// decoder, so start-up and memory weigh the same bytes and the same work.
// Each picture is decoded once, its pixels turned into the visual's 32-bit
// ones where the decoder left them, sent with one XPutImage into a pixmap of
// its own, and let go (the freed heap pages too, once all are sent); the
// screen is drawn with XCopyArea from the pixmaps.
// Every picture here is a BMP without alpha (the only kind the build
// embeds), so each is opaque and copied whole: no clip mask is needed, as
// kestro needs none for them.
//
// At start, on a full-screen black window, it shows the saver's first
// picture: the banner at (59, 0) and the figure's first frame at its left
// foot, (4, 219), where the figure pushes the banner. Nothing else is drawn
// before it and nothing is waited for (no Expose: an override-redirect
// window is drawable once mapped). Then it lets those two pictures go and
// takes up the saver's running frames (frames/imgSaver_1..7), which the row
// sweep shows.
//
// The sweep: a step moves the figure 4 pixels along rows 53 pixels high from
// the top down (left edge at 4, 8, ... 648, as the saver's rows); the first
// step clears the first picture. A step waits 10 ms from the clock reading
// taken when it was made, so steps are a little more than 10 ms apart, as
// the saver's paced wait makes them. A frame timer of its own, every 100 ms
// from its previous deadline and so never in step with the moves, shows the
// next running frame where the figure stands. As in kestro's loop, a tick
// due within 1 ms of a step's end is served by the same wake-up. It sleeps
// in ppoll (timer slack 1 ns, as kestro's) until the earlier deadline, draws
// what changed (a move: the frame at its new place and the black strip it
// left, two requests; a tick alone: the frame, one), flushes once and drains
// whatever events came.
// Run: bench_bare_mover on $DISPLAY; ends on SIGTERM.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <malloc.h>
#include <poll.h>
#include <sys/prctl.h>

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "runtime/common/assets.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWidth = 55, kHeight = 53, kStep = 4, kStepsPerRow = 162;
constexpr auto kPace = std::chrono::milliseconds(10);
constexpr auto kFrameInterval = std::chrono::milliseconds(100);
constexpr auto kSlack = std::chrono::milliseconds(1);

// The saver's first picture: the banner, and the figure's first frame at its left foot.
constexpr int kBannerX = 59, kBannerY = 0, kFigureX = 4, kFigureY = 219;
constexpr int kRunningFrames = 7;   // frames/imgSaver_1 .. _7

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

// Whether the default visual takes 8-bit channels in 32-bit pixels, the
// only kind this client converts to.
bool plain_true_colour(Display* d) {
    const Visual* v = DefaultVisual(d, DefaultScreen(d));
    const auto byte_mask = [](unsigned long m) { return std::popcount(m) == 8 && std::countr_zero(m) % 8 == 0; };
    int formats = 0;
    XPixmapFormatValues* f = XListPixmapFormats(d, &formats);
    bool bits32 = false;
    for (int i = 0; i < formats; ++i)
        if (f[i].depth == DefaultDepth(d, DefaultScreen(d))) bits32 = f[i].bits_per_pixel == 32;
    XFree(f);
    return bits32 && v->c_class == TrueColor && byte_mask(v->red_mask) && byte_mask(v->green_mask) && byte_mask(v->blue_mask);
}

// The asset as a pixmap: decoded, converted in the decoder's own buffer
// (RGBA bytes become the visual's 32-bit pixels, the same size), put, freed.
Pixmap upload(Display* d, Window w, GC gc, const char* asset) {
    kestro::rt::Pixels p = kestro::rt::decode_asset(asset);
    const Visual* v = DefaultVisual(d, DefaultScreen(d));
    const int r = std::countr_zero(v->red_mask), g = std::countr_zero(v->green_mask),
              b = std::countr_zero(v->blue_mask);
    for (std::uint8_t* px = p.rgba.begin(); px != p.rgba.end(); px += 4) {
        const std::uint32_t pixel = std::uint32_t(px[0]) << r | std::uint32_t(px[1]) << g | std::uint32_t(px[2]) << b;
        std::memcpy(px, &pixel, 4);
    }
    const int depth = DefaultDepth(d, DefaultScreen(d));
    XImage* image = XCreateImage(d, DefaultVisual(d, DefaultScreen(d)), unsigned(depth), ZPixmap, 0,
                                 reinterpret_cast<char*>(p.rgba.data()), unsigned(p.width), unsigned(p.height), 32,
                                 p.width * 4);
    image->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;   // Xlib swaps if the server differs
    const Pixmap pixmap = XCreatePixmap(d, w, unsigned(p.width), unsigned(p.height), unsigned(depth));
    XPutImage(d, pixmap, gc, image, 0, 0, 0, 0, unsigned(p.width), unsigned(p.height));
    image->data = nullptr;   // the decoder's buffer goes with `p`
    XDestroyImage(image);
    return pixmap;
}

// Draws the saver's first picture and sends it; its pictures are not kept.
void first_picture(Display* d, Window w, GC copy) {
    const Pixmap banner = upload(d, w, copy, "banner.bmp");
    const Pixmap figure = upload(d, w, copy, "frames/imgSaver_0.bmp");
    XCopyArea(d, banner, w, copy, 0, 0, 400, 272, kBannerX, kBannerY);
    XCopyArea(d, figure, w, copy, 0, 0, kWidth, kHeight, kFigureX, kFigureY);
    XFlush(d);
    XFreePixmap(d, banner);
    XFreePixmap(d, figure);
}

std::array<Pixmap, kRunningFrames> running_frames(Display* d, Window w, GC copy) {
    std::array<Pixmap, kRunningFrames> frames{};
    for (int i = 0; i < kRunningFrames; ++i)
        frames[std::size_t(i)] = upload(d, w, copy, ("frames/imgSaver_" + std::to_string(i + 1) + ".bmp").c_str());
    return frames;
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
    if (!plain_true_colour(d)) {
        std::fputs("bench_bare_mover: needs a visual of 8-bit channels in 32-bit pixels\n", stderr);
        return 1;
    }
    const Window w = full_screen_window(d);
    XGCValues copy_values{};
    copy_values.graphics_exposures = False;   // copies from our own pixmaps need no GraphicsExpose
    const GC copy = XCreateGC(d, w, GCGraphicsExposures, &copy_values);
    first_picture(d, w, copy);
    const auto shown = Clock::now();
    const std::array<Pixmap, kRunningFrames> frames = running_frames(d, w, copy);
    // Decoding is over: what it freed goes back to the system, as kestro's
    // uploads give it back, rather than staying in the heap for the run.
    malloc_trim(0);
    XGCValues black_values{};
    black_values.foreground = BlackPixel(d, DefaultScreen(d));
    const GC black = XCreateGC(d, w, GCForeground, &black_values);
    const int rows = DisplayHeight(d, DefaultScreen(d)) / kHeight;

    long step = -1, frame = 0;      // the first step, to the sweep's first place, a paced wait after the first picture
    auto step_due = shown + kPace;
    auto tick_due = shown + kFrameInterval;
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
        if (moves && step == 0) {
            // The sweep begins: the first picture goes.
            XFillRectangle(d, w, black, kFigureX, kBannerY, unsigned(kBannerX + 400 - kFigureX), 272);
        } else if (moves && at % kStepsPerRow == 0) {
            // A new row: clear the figure where the last row ended.
            const int last_y = (at == 0 ? rows - 1 : int(at / kStepsPerRow) - 1) * kHeight;
            XFillRectangle(d, w, black, kStepsPerRow * kStep, last_y, kWidth, kHeight);
        } else if (moves) {
            XFillRectangle(d, w, black, x - kStep, y, kStep, kHeight);
        }
        XCopyArea(d, frames[std::size_t(frame % kRunningFrames)], w, copy, 0, 0, kWidth, kHeight, x, y);
        XFlush(d);
        while (events && XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
        }
    }
}
