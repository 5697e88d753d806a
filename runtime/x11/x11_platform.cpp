// SPDX-License-Identifier: MIT
#include "runtime/x11/x11_platform.h"

#include <X11/Xlib.h>

#include <poll.h>

#include <cerrno>   // program_invocation_short_name
#include <cstdio>
#include <cstdlib>

#include "runtime/common/display_scale.h"
#include "runtime/common/input.h"
#include "runtime/x11/dialog/dialog_window.h"
#include "runtime/x11/dialog/toolkit_loader.h"
#include "runtime/x11/hack/hosted_window.h"
#include "runtime/x11/windows/cover_windows.h"
#include "runtime/x11/windows/saver_window.h"
#include "runtime/x11/xlib/x_dpi.h"
#include "runtime/x11/xlib/x_errors.h"
#include "runtime/x11/xlib/x_monitors.h"

namespace kestro::x11 {

SaverPlace::SaverPlace() = default;
SaverPlace::SaverPlace(std::unique_ptr<LentWindow> lent_window, std::optional<OwnWindow> own)
    : lent(std::move(lent_window)), own_window(std::move(own)) {}
SaverPlace::SaverPlace(SaverPlace&&) noexcept = default;
SaverPlace::~SaverPlace() = default;

X11Platform::X11Platform(const std::vector<std::string>& args, rt::CopyRule& copies, SaverPlace place)
    : posix::PosixPlatform(args, copies, "x11"), lent_(std::move(place.lent)), own_window_(std::move(place.own_window)) {
    if (lent_) display_ = lent_->display();
}

X11Platform::~X11Platform() = default;

// Opens $DISPLAY, or ends the program saying it cannot (x_errors.h).
Display* X11Platform::display() const {
    if (display_) return display_;
    display_ = open_display_or_end();
    end_on_lost_connection();
    return display_;
}

// Monitors whole: a work area leaves out panels, which a screen saver covers too.
// Their changes are asked for before the first reading, so that reading holds
// until the server tells otherwise, covers or not.
const std::vector<rt::PixelRect>& X11Platform::monitors() const {
    if (monitors_.empty()) {
        Display* d = display();
        if (!asked_for_monitor_changes_) {
            watching_monitors_ = watch_monitor_changes(d, DefaultScreen(d));
            asked_for_monitor_changes_ = true;
        }
        monitors_ = x_monitors(d, DefaultScreen(d));
    }
    return monitors_;
}

rt::ScreenSize X11Platform::screen_size() const {
    const PixelRect device = saver_screen();
    const int scale = display_scale();
    return {rt::to_twips(device.w / scale), rt::to_twips(device.h / scale)};
}

PixelRect X11Platform::saver_screen() const {
    if (lent_) return lent_->area();
    if (own_window_) return {0, 0, own_window_->width, own_window_->height};
    return monitors().front();
}

// The display's Xft.dpi, on the saver's screen as it is at the start: the
// primary monitor, or the window another program lent (the daemon's full
// screen, a settings program's small preview). An own window, a preview of
// the size the hack chose, is drawn pixel for pixel.
int X11Platform::display_scale() const {
    if (own_window_) return 1;
    if (!scale_) {
        const PixelRect screen = saver_screen();   // opens the display
        scale_ = rt::display_scale(xft_dpi(display()), screen.w, screen.h);
        note_screen(*scale_, lent_ ? std::vector<PixelRect>{screen} : monitors());
    }
    return *scale_;
}

std::unique_ptr<rt::Form> X11Platform::load_window(const rt::WindowLayout& layout, rt::EventSink& sink) {
    Display* d = display();
    if (own_window_) end_on_any_x_error();   // a hack says what went wrong in X
    loaded_window_ = true;
    join_copies();
    if (lent_) return std::make_unique<HostedWindow>(*lent_, loop_, layout, sink, display_scale());
    const auto closed = [](void* platform) { static_cast<X11Platform*>(platform)->end_program(rt::EndCause::no_window); };
    if (DialogWindow::has_widgets(layout)) {
        if (!toolkit_) toolkit_ = &dialog_toolkit(d, &X11Platform::dispatch_for_toolkit, this);
        return std::make_unique<DialogWindow>(*toolkit_, loop_, layout, sink, saver_screen(), display_scale(), closed,
                                              this);
    }
    return std::make_unique<SaverWindow>(d, loop_, layout, sink, saver_screen(), display_scale(), own_window_,
                                         [this] { end_program(rt::EndCause::no_window); });
}

void X11Platform::show_window(rt::Form& window, rt::ShowStyle style) {
    auto& w = static_cast<X11Window&>(window);
    auto* saver = dynamic_cast<SaverWindow*>(&w);
    if (saver && !own_window_ && w.layout().state == rt::WindowState::maximized) cover_other_monitors(*saver);
    w.show();
    // The daemon's window and an own window take no input, focus included
    // (the daemon keeps them to itself), so the saver counts as focused from the start.
    if (lent_ || own_window_) rt::report(w, rt::Input(rt::InputKind::focus_gained));
    if (style == rt::ShowStyle::modeless) return;
    loop_.run_until([&w] { return !w.shown(); });
}

// The monitors as last read: a change the server told of since then is in
// the queue still, and the covers follow it when it is handled.
void X11Platform::cover_other_monitors(SaverWindow& saver) {
    covered_ = &saver;
    covers_ = std::make_unique<CoverWindows>(display(), saver);
    follow_monitors();
}

void X11Platform::follow_monitors() {
    const std::vector<PixelRect> all = monitors();
    covered_->follow_screen(all.front());
    covers_->follow(all);
}

// Read again now when covers follow them, else when next asked. A toolkit
// sees the change too: it may follow the screen in its own way.
bool X11Platform::dispatch(XEvent& event) {
    if (watching_monitors_ && is_monitor_change(display_, event)) {
        monitors_.clear();
        if (!covers_) return false;
        follow_monitors();
        return true;
    }
    if (covers_ && covers_->handle(event)) return true;
    for (rt::LoopWindow* w : loop_.windows())
        if (static_cast<X11Window&>(*w).handle(event)) return true;
    return false;
}

bool X11Platform::dispatch_for_toolkit(XEvent& event, void* platform) {
    return static_cast<X11Platform*>(platform)->dispatch(event);
}

void X11Platform::end_program(rt::EndCause cause) {
    ending(cause);
    if (cause == rt::EndCause::no_window && !loaded_window_ && !nothing_opens_.empty())
        std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, nothing_opens_.c_str());
    std::_Exit(0);
}

// Only what Xlib holds already: asking for more would read the connection
// every pass, and the sleep reads it whenever it has data. XQLength reads the
// count without taking the display's lock, which XEventsQueued takes at every call.
void X11Platform::pump() {
    if (!display_) return;
    if (toolkit_) {
        toolkit_->check();
        return;
    }
    while (XQLength(display_)) {
        XEvent event;
        XNextEvent(display_, &event);
        dispatch(event);
    }
}

void X11Platform::draw() {
    for (rt::LoopWindow* w : loop_.windows()) static_cast<X11Window&>(*w).draw_changes();
}

// The steps' requests go out with the sleep's flush: every XFlush also reads
// the connection for events (it must, as writing may have taken some off it),
// and at a step that read finds nothing, so one a wake-up is enough.
void X11Platform::sleep() {
    if (toolkit_) {
        toolkit_->wait(armed_ ? loop_.seconds(left_until(*armed_)) : -1.0);
        return;
    }
    // Nothing to watch and no deadline: nothing can ever happen again, and
    // the wait would last for ever.
    if (!display_ && !armed_) end_program(rt::EndCause::no_window);
    pollfd connection{-1, POLLIN, 0};
    if (display_) {
        XFlush(display_);
        // Events Xlib took off the connection while flushing or drawing leave
        // nothing to poll for: they are handled at once.
        if (XQLength(display_)) return;
        connection.fd = ConnectionNumber(display_);
    }
    if (wait(connection, armed_) > 0) XEventsQueued(display_, QueuedAfterReading);   // read what came, for the next pump
}

}  // namespace kestro::x11
