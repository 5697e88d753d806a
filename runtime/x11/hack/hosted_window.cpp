// SPDX-License-Identifier: MIT
#include "runtime/x11/hack/hosted_window.h"

#include <X11/Xutil.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "runtime/common/quoted.h"
#include "runtime/x11/xlib/x_errors.h"

namespace kestro::x11 {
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

std::unique_ptr<LentWindow> LentWindow::open(std::optional<unsigned long> id) {
    Display* display = open_display_or_end();
    const ::Window window = id ? *id : RootWindow(display, DefaultScreen(display));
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
    return std::make_unique<LentWindow>(display, window, attrs);
}

bool LentWindow::resized(int width, int height) {
    if (width == width_ && height == height_) return false;
    width_ = width;
    height_ = height;
    return true;
}

HostedWindow::HostedWindow(LentWindow& lent, rt::EventLoop& loop, const rt::WindowLayout& layout,
                           rt::EventSink& sink, int scale)
    : X11Window(loop, layout, sink), lent_(lent), scale_(scale), scene_(sprites(), sprite_elements(), layout.back),
      blitter_(lent.display(), lent.id(), lent.visual(), lent.depth()) {
    blitter_.set_scale(scale_);
}

rt::Geometry HostedWindow::geometry() const {
    const rt::PixelRect screen = lent_.area();
    return laid_out_geometry({0, 0, rt::to_twips(screen.w / scale_), rt::to_twips(screen.h / scale_)});
}

void HostedWindow::show() {
    shown_ = true;
    scene_.damage(rt::covering(lent_.area(), scale_));
    draw_changes();
}

bool HostedWindow::handle(XEvent& ev) {
    if (ev.xany.window != lent_.id()) return false;
    switch (ev.type) {
        case DestroyNotify:
            std::_Exit(0);
        case ConfigureNotify:
            // The saver's screen is the window, so it takes the new size at
            // once; what was drawn for the old size is painted over, all of
            // it, at the next draw. A move or a restacking paints nothing.
            if (lent_.resized(ev.xconfigure.width, ev.xconfigure.height) && shown_)
                scene_.damage(rt::covering(lent_.area(), scale_));
            break;
        case Expose:
            if (shown_)
                scene_.damage(rt::covering({ev.xexpose.x, ev.xexpose.y, ev.xexpose.width, ev.xexpose.height}, scale_));
            break;
        default:
            break;
    }
    return true;
}

void HostedWindow::draw_changes() {
    if (!shown_) {
        scene_.take_changes();
        return;
    }
    scene_.draw_changes(blitter_);
}

}  // namespace kestro::x11
