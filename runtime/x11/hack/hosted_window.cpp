// SPDX-License-Identifier: MIT
#include "runtime/x11/hack/hosted_window.h"

#include <FL/Fl.H>
#include <X11/Xutil.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "runtime/common/quoted.h"
#include "runtime/x11/x11_window.h"
#include "runtime/x11/xlib/x_errors.h"

namespace kestro::fltk {
namespace {

std::string hex(unsigned long id) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%lx", id);
    return text;
}

}  // namespace

std::optional<unsigned long> parse_window_id(std::string_view text) {
    int base = 10;
    if (text.starts_with("0x") || text.starts_with("0X")) {
        base = 16;
        text.remove_prefix(2);
    }
    std::uint32_t id = 0;
    // from_chars takes no sign, blank or prefix for an unsigned type, and
    // reports a value too wide for 32 bits.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id, base);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || id == 0) return std::nullopt;
    return id;
}

std::unique_ptr<ForeignWindow> ForeignWindow::open(std::optional<unsigned long> id) {
    Display* display = open_display_or_end();
    const Window window = id ? *id : RootWindow(display, DefaultScreen(display));
    if (!window_exists(display, window))
        end_with_message("there is no window " + hex(window) + " on the display " + rt::quoted(DisplayString(display)));
    // Gone from now on, it is the daemon's way of ending the hack.
    end_on_x_errors(window);
    // Exposures to repaint, changes of size, and the window's end; no input,
    // which the daemon has. Asked for before the size is read, so no change
    // of size can fall between the two.
    XSelectInput(display, window, ExposureMask | StructureNotifyMask);
    XWindowAttributes attrs{};
    // A window gone since it was looked at ends the program inside this call.
    XGetWindowAttributes(display, window, &attrs);
    if (attrs.c_class != InputOutput)
        end_with_message("window " + hex(window) + " is input-only: nothing can be drawn into it");
    if (!attrs.visual || attrs.visual->c_class != TrueColor)
        end_with_message("window " + hex(window) + " has no TrueColor visual, the only kind kestro draws on");
    return std::make_unique<ForeignWindow>(display, window, attrs);
}

ForeignWindow::ForeignWindow(Display* display, Window id, const XWindowAttributes& attrs)
    : display_(display), id_(id), width_(attrs.width), height_(attrs.height),
      blitter_(std::make_unique<XBlitter>(display, id, attrs.visual, attrs.depth)) {
    XFlush(display_);
    Fl::add_fd(ConnectionNumber(display_), FL_READ, on_readable, this);
}

ForeignWindow::~ForeignWindow() {
    Fl::remove_fd(ConnectionNumber(display_));
    blitter_.reset();
    XCloseDisplay(display_);
}

std::string ForeignWindow::display_name() const { return DisplayString(display_); }

// The connection has data: Xlib reads what there is, and the events are handled.
void ForeignWindow::on_readable(int, void* self) {
    auto& w = *static_cast<ForeignWindow*>(self);
    XEventsQueued(w.display_, QueuedAfterReading);
    w.pump();
}

// XQLength, as the platform's pump reads FLTK's connection: the count alone,
// without a call into Xlib.
void ForeignWindow::pump() {
    while (XQLength(display_)) {
        XEvent ev;
        XNextEvent(display_, &ev);
        handle(ev);
    }
}

bool ForeignWindow::has_queued_events() const { return XQLength(display_) > 0; }

void ForeignWindow::handle(const XEvent& ev) {
    if (ev.xany.window != id_) return;
    switch (ev.type) {
        case DestroyNotify:
            std::_Exit(0);
        case ConfigureNotify:
            resized(ev.xconfigure.width, ev.xconfigure.height);
            break;
        case Expose:
            if (shown_)
                shown_->scene().damage(rt::covering({ev.xexpose.x, ev.xexpose.y, ev.xexpose.width, ev.xexpose.height},
                                                    blitter_->scale()));
            break;
        default:
            break;
    }
}

// The saver's screen is the window, so it takes the new size at once; what was
// drawn for the old size is painted over, all of it, at the next draw.
void ForeignWindow::resized(int width, int height) {
    if (width == width_ && height == height_) return;   // moved, restacked: nothing to paint
    width_ = width;
    height_ = height;
    if (!shown_) return;
    shown_->set_screen(area());
    shown_->scene().damage(rt::covering(area(), blitter_->scale()));
}

void ForeignWindow::show(FltkWindow& window) {
    shown_ = &window;
    blitter_->set_scale(window.scale());
    window.set_screen(area());
    window.scene().damage(rt::covering(area(), blitter_->scale()));
    draw_changes(window);
}

void ForeignWindow::draw_changes(FltkWindow& window) {
    if (&window == shown_ && window.scene().draw_changes(*blitter_)) XFlush(display_);
}

}  // namespace kestro::fltk
