// SPDX-License-Identifier: MIT
#include "bench/first_picture.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace kestro::bench {
namespace {

constexpr int kRowsApart = 8;   // the rows read of an area; the saver's pictures are some 50 rows high

bool meet(const XRectangle& a, const XRectangle& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The box of the pixels of `image` (read at `x`, `y`) that are not black; empty width if none.
XRectangle lit_box(XImage* image, int x, int y) {
    int x0 = image->width, y0 = image->height, x1 = -1, y1 = -1;
    for (int py = 0; py < image->height; ++py)
        for (int px = 0; px < image->width; ++px) {
            if ((XGetPixel(image, px, py) & 0xffffff) == 0) continue;
            x0 = std::min(x0, px), x1 = std::max(x1, px), y0 = std::min(y0, py), y1 = std::max(y1, py);
        }
    if (x1 < 0) return {};
    return {short(x + x0), short(y + y0), static_cast<unsigned short>(x1 - x0 + 1),
            static_cast<unsigned short>(y1 - y0 + 1)};
}

}  // namespace

FirstPicture::FirstPicture(const std::string& display_name) {
    display_ = XOpenDisplay(display_name.c_str());
    if (!display_) throw std::runtime_error("cannot open " + display_name);
    int error_base = 0;
    if (!XDamageQueryExtension(display_, &damage_event_, &error_base))
        throw std::runtime_error("the X server has no DAMAGE");
    int major = 1, minor = 1;
    XDamageQueryVersion(display_, &major, &minor);
    root_ = DefaultRootWindow(display_);
    XSetWindowBackground(display_, root_, BlackPixel(display_, DefaultScreen(display_)));
    XClearWindow(display_, root_);
    // Never mapped: a property change on it gives the server's time.
    clock_window_ = XCreateSimpleWindow(display_, root_, 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(display_, clock_window_, PropertyChangeMask);
    XSync(display_, False);
    damage_ = XDamageCreate(display_, root_, XDamageReportRawRectangles);
    XSync(display_, False);
    take_reports(false, 0);
    reported_.clear();   // the whole screen, reported as new at first: black
}

FirstPicture::~FirstPicture() {
    // Reports of every drawing would cost the server for as long as they went on.
    XDamageDestroy(display_, damage_);
    XCloseDisplay(display_);
}

std::int64_t FirstPicture::server_ms() {
    const Atom name = XInternAtom(display_, "KESTRO_BENCH_CLOCK", False);
    XChangeProperty(display_, clock_window_, name, XA_STRING, 8, PropModeAppend, nullptr, 0);
    XEvent e;
    XWindowEvent(display_, clock_window_, PropertyChangeMask, &e);
    return std::int64_t(e.xproperty.time);
}

void FirstPicture::take_reports(bool block, int ms) {
    if (block && !XPending(display_)) {
        pollfd fd{ConnectionNumber(display_), POLLIN, 0};
        poll(&fd, 1, std::max(ms, 0));
    }
    while (XPending(display_)) {
        XEvent e;
        XNextEvent(display_, &e);
        if (e.type != damage_event_ + XDamageNotify) continue;
        const auto& d = reinterpret_cast<const XDamageNotifyEvent&>(e);
        reported_.push_back({d.timestamp, d.serial, d.area});
    }
}

Time FirstPicture::lit_at(const Drawn& read, const XRectangle& lit, unsigned long serial) const {
    Time at = read.time;
    for (const Drawn& later : reported_)
        if (later.serial < serial && meet(later.area, lit)) at = later.time;
    return at;
}

std::optional<std::int64_t> FirstPicture::first_drawn_ms(double seconds) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    const int screen_w = DisplayWidth(display_, DefaultScreen(display_));
    const int screen_h = DisplayHeight(display_, DefaultScreen(display_));
    for (;;) {
        if (reported_.empty()) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) return std::nullopt;
            take_reports(true, int(left));
            continue;
        }
        const Drawn read = reported_.front();
        reported_.pop_front();
        const int x0 = std::max(0, int(read.area.x)), x1 = std::min(screen_w, read.area.x + int(read.area.width));
        const int y0 = std::max(0, int(read.area.y)), y1 = std::min(screen_h, read.area.y + int(read.area.height));
        // When what row `y` of the area shows was drawn, if it shows anything.
        const auto row_lit_at = [&](int y) -> std::optional<Time> {
            const unsigned long serial = NextRequest(display_);
            XImage* image = XGetImage(display_, root_, x0, y, unsigned(x1 - x0), 1, AllPlanes, ZPixmap);
            take_reports(false, 0);   // all that was drawn before the read is reported by now
            if (!image) return std::nullopt;
            const XRectangle lit = lit_box(image, x0, y);
            XDestroyImage(image);
            if (lit.width == 0) return std::nullopt;
            return lit_at(read, lit, serial);
        };
        if (x0 >= x1 || y0 >= y1) continue;
        for (int y = y0; y < y1; y += kRowsApart)
            if (const auto at = row_lit_at(y)) return std::int64_t(*at);
        if ((y1 - 1 - y0) % kRowsApart != 0)
            if (const auto at = row_lit_at(y1 - 1)) return std::int64_t(*at);
    }
}

}  // namespace kestro::bench
