// SPDX-License-Identifier: MIT
#include "runtime/x11/x11_platform.h"

#include <FL/Fl.H>
#include <FL/x.H>

#include <poll.h>
#include <sys/prctl.h>

#include <algorithm>
#include <array>
#include <cerrno>   // program_invocation_short_name
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "runtime/common/cover_areas.h"
#include "runtime/common/display_scale.h"
#include "runtime/common/input.h"
#include "runtime/x11/windows/cover_windows.h"
#include "runtime/x11/x11_window.h"
#include "runtime/x11/hack/hosted_window.h"
#include "runtime/x11/xlib/x_dpi.h"
#include "runtime/x11/xlib/x_errors.h"
#include "runtime/x11/xlib/x_monitors.h"

namespace kestro::fltk {
namespace {

constexpr double kForever = 1e20;   // what Fl::wait takes as "no time limit"

void say_nothing(const char*, ...) {}
[[noreturn]] void end_quietly(const char*, ...) { std::_Exit(1); }

// Opens $DISPLAY, or ends the program saying it cannot (x_errors.h).
void open_display() {
    if (fl_display) return;
    // The program reports nothing of its own; what FLTK would print, or end
    // with through exit(), is kept quiet. The display and its connection are
    // x_errors.h's to report.
    Fl::warning = say_nothing;
    Fl::error = say_nothing;
    Fl::fatal = end_quietly;
    // What fl_open_display() does before it opens the display itself: the
    // keyboard's input method follows the user's locale.
    std::setlocale(LC_CTYPE, "");
    XSetLocaleModifiers("@im=");
    fl_open_display(open_display_or_end());
    end_on_lost_connection();
}

// Gives a shown window the keyboard focus, as showing a window on the desktop
// does; without a window manager nobody else would.
void take_focus(Fl_Window& window) {
    window.wait_for_expose();
    XSetInputFocus(fl_display, fl_xid(&window), RevertToParent, CurrentTime);
}

}  // namespace

// Monitors whole: the work area that Fl::w() and Fl::h() report leaves out
// panels, which a screen saver covers too.
std::vector<rt::PixelRect> monitors() {
    open_display();
    return x_monitors(fl_display, fl_screen);
}

SaverPlace::SaverPlace() = default;
SaverPlace::SaverPlace(std::unique_ptr<ForeignWindow> host_window, std::optional<OwnWindow> own)
    : host(std::move(host_window)), own_window(std::move(own)) {}
SaverPlace::SaverPlace(SaverPlace&&) noexcept = default;
SaverPlace::~SaverPlace() = default;

// Nanoseconds; a tick within 1 ms of a step's end shares its wake-up.
FltkPlatform::FltkPlatform(std::vector<std::string> args, CopyRule& copies, SaverPlace place)
    : rt::LoopPlatform(1'000'000'000, 1'000'000), args_(std::move(args)), copies_(copies), host_(std::move(place.host)),
      own_window_(std::move(place.own_window)) {
    // Linux lets a sleep end up to the thread's timer slack (50 µs by default,
    // more under some schedulers and in containers) after its deadline, and a
    // step's wait counts from its start, so every late wake-up lengthens the
    // step. 1 ns is the least it takes (0 would restore the default).
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
}

FltkPlatform::~FltkPlatform() = default;

std::string FltkPlatform::command_line() const {
    std::string joined;
    for (const std::string& a : args_) {
        if (&a != &args_.front()) joined += ' ';
        joined += a;
    }
    return joined;
}

bool FltkPlatform::other_copy_running() { return copies_.other_copy(); }

rt::ScreenSize FltkPlatform::screen_size() const {
    const PixelRect device = saver_screen();
    const int scale = display_scale();
    return {rt::to_twips(device.w / scale), rt::to_twips(device.h / scale)};
}

PixelRect FltkPlatform::saver_screen() const {
    if (host_) return host_->area();
    if (own_window_) return {0, 0, own_window_->width, own_window_->height};
    return monitors().front();
}

// The display's Xft.dpi, on the saver's screen as it is at the start: the
// primary monitor, or the window another program lent (the daemon's full
// screen, a settings program's small preview). An own window, a preview of
// the size the hack chose, is drawn pixel for pixel.
int FltkPlatform::display_scale() const {
    if (own_window_) return 1;
    if (!scale_) {
        const PixelRect screen = saver_screen();   // opens the display
        scale_ = rt::display_scale(xft_dpi(host_ ? host_->display() : fl_display), screen.w, screen.h);
    }
    return *scale_;
}

std::unique_ptr<rt::Form> FltkPlatform::load_window(const rt::WindowLayout& layout, rt::EventSink& sink) {
    if (own_window_) {
        // A hack says what went wrong in X.
        open_display();
        end_on_any_x_error();
    }
    loaded_window_ = true;
    copies_.join();   // a copy with a window counts for the copies after it
    return std::make_unique<FltkWindow>(*this, loop_, layout, sink, saver_screen(), display_scale(), own_window_);
}

void FltkPlatform::show_window(rt::Form& window, rt::ShowStyle style) {
    auto& w = static_cast<FltkWindow&>(window);
    if (host_) {
        // The daemon's window, already shown; the daemon keeps input and focus
        // to itself, so the saver counts as focused from the start.
        host_->show(w);
        rt::call_handler(w, rt::Input(rt::InputKind::focus_gained));
        if (style == rt::ShowStyle::modal) run_loop();
        return;
    }
    LayoutWindow& native = w.native();
    if (Fl_RGB_Image* icon = w.icon()) native.icon(icon);
    native.show();
    if (w.own_window()) {
        // It takes no input, focus included, so the saver counts as focused
        // from the start, as in the daemon's window.
        rt::call_handler(w, rt::Input(rt::InputKind::focus_gained));
    } else {
        if (Fl_RGB_Image* pointer = w.pointer()) native.cursor(pointer, 0, 0);
        const bool saver = w.layout().state == rt::WindowState::maximized;
        if (saver) cover_other_monitors(w);
        take_focus(native);
        if (saver) native.hold_keyboard();   // after the focus, so the grab moves none
    }
    if (style == rt::ShowStyle::modeless) return;
    loop_.run_until([&native] { return !native.shown(); });
}

void FltkPlatform::cover_other_monitors(FltkWindow& saver) {
    covered_ = &saver;
    covers_ = std::make_unique<CoverWindows>(saver.native(), saver.pointer());
    if (watch_monitor_changes(fl_display, RootWindow(fl_display, fl_screen)))
        Fl::add_system_handler(&FltkPlatform::on_x_event, this);
    monitors_changed();
}

void FltkPlatform::monitors_changed() {
    const std::vector<PixelRect> all = monitors();
    covered_->follow_screen(all.front());
    covers_->cover(rt::cover_areas(all));
}

// Called by FLTK with every X event before it handles it; 0 lets FLTK go on.
int FltkPlatform::on_x_event(void* xevent, void* platform) {
    if (is_monitor_change(fl_display, *static_cast<XEvent*>(xevent)))
        static_cast<FltkPlatform*>(platform)->monitors_changed();
    return 0;
}

rt::Counts FltkPlatform::now() const {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void FltkPlatform::end_program(rt::EndCause cause) {
    if (cause == rt::EndCause::no_window && !loaded_window_ && !nothing_opens_.empty())
        std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, nothing_opens_.c_str());
    std::_Exit(0);
}

void FltkPlatform::run() {
    const auto program = rt::make_program(*this);
    rt::run_main(*program, *this);
    run_loop();
}

void FltkPlatform::run_loop() {
    loop_.run_until([] { return false; });   // the program ends from inside
    end_program(rt::EndCause::no_window);
}

void FltkPlatform::pump() {
    // Only what Xlib holds already: asking for more would read the connection
    // every pass, and the sleep reads it whenever it has data.
    if (host_) host_->pump();
    // XQLength reads the count without taking the display's lock, which
    // XEventsQueued takes at every call.
    if (fl_display && XQLength(fl_display)) Fl::check();
}

void FltkPlatform::draw() {
    for (rt::LoopWindow* w : loop_.windows()) {
        auto& window = static_cast<FltkWindow&>(*w);
        if (host_) {
            host_->draw_changes(window);
        } else {
            window.map_again_if_unmapped();
            window.take_keyboard_if_wanted();
            window.draw_changes();
        }
    }
    // What FLTK marked damaged (the dialog, a window shown anew) it draws now.
    // The saver's steps draw themselves, and their requests go out with the
    // sleep's flush: every XFlush also reads the connection for events (it
    // must, as writing may have taken some off it), and at a step that read
    // finds nothing, so one a wake-up is enough.
    if (Fl::damage()) Fl::flush();
}

void FltkPlatform::sleep() {
    // Events Xlib holds leave no data on the connection to wake the sleep.
    if (host_ && host_->has_queued_events()) return;
    std::optional<rt::Counts> left;
    if (armed_) left = std::max<rt::Counts>(0, *armed_ - now());
    if (only_bare_windows()) {
        sleep_on_connections(left);
        return;
    }
    // Fl::wait truncates to whole microseconds; one more keeps it from waking
    // a hair early and going round for nothing.
    Fl::wait(left ? loop_.seconds(*left) + 1e-6 : kForever);
}

// Whether every window FLTK shows is one without widgets: the saver's, covers.
// Then nothing of FLTK's own waits on a timeout or an idle call, and the sleep
// needs no more than the connections.
bool FltkPlatform::only_bare_windows() {
    for (Fl_Window* w = Fl::first_window(); w; w = Fl::next_window(w))
        if (w->children() > 0) return false;
    return true;
}

// Fl::wait's work at a step, less what windows without widgets never need
// (its timeout list, its idle and widget-deletion checks, fd sets for
// select): flush, then poll FLTK's connection and the host window's until
// the deadline (empty: none), to the nanosecond, and let FLTK handle what
// came. Xlib may have taken events off a connection while flushing or
// drawing; they leave nothing to poll for, so they are handled at once.
void FltkPlatform::sleep_on_connections(std::optional<rt::Counts> left_ns) {
    std::array<pollfd, 2> connections{};
    nfds_t n = 0;
    if (fl_display) {
        if (Fl::damage()) Fl::flush();
        XFlush(fl_display);
        if (XQLength(fl_display)) {
            Fl::check();
            return;
        }
        connections[n++] = {ConnectionNumber(fl_display), POLLIN, 0};
    }
    if (host_) connections[n++] = {host_->connection(), POLLIN, 0};
    // Nothing to watch and no deadline: nothing can ever happen again, and
    // ppoll would wait for ever.
    if (n == 0 && !left_ns) end_program(rt::EndCause::no_window);
    std::optional<timespec> timeout;
    if (left_ns) timeout = timespec{time_t(*left_ns / 1'000'000'000), long(*left_ns % 1'000'000'000)};
    if (ppoll(connections.data(), n, timeout ? &*timeout : nullptr, nullptr) > 0) Fl::check();
}

}  // namespace kestro::fltk
