// SPDX-License-Identifier: MIT
#include "runtime/wayland/wayland_platform.h"

#include <poll.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>   // program_invocation_short_name
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/common/pixels.h"
#include "runtime/wayland/wayland_window.h"

namespace kestro::wl {

WaylandPlatform::WaylandPlatform(const std::vector<std::string>& args, rt::CopyRule& copies,
                                 std::unique_ptr<Connection> connection)
    : posix::PosixPlatform(args, copies, "wayland"), connection_(std::move(connection)) {
    connection_->listen(this, this);
}

WaylandPlatform::~WaylandPlatform() {
    surfaces_.clear();
    connection_->listen(nullptr, nullptr);
}

const Output& WaylandPlatform::primary() const {
    for (;;) {
        for (const auto& o : connection_->outputs())
            if (o->ready) return *o;
        // A compositor may start with no output (a laptop's lid shut): the saver waits for one.
        if (wl_display_dispatch(connection_->display()) < 0) lost();
    }
}

// What the surface on it will be, from the output's description: its size in
// the layout where the compositor says it is below the mode's (a fractional
// scale), else the mode over the whole scale. (Mutter, unless it scales
// monitors fractionally, lays them out in device pixels: its layout size is
// the mode's, while its surfaces are given the mode over the scale.)
Size WaylandPlatform::expected_screen(const Output& output) const {
    const int whole = std::max(1, output.scale);
    const bool fractional = output.logical.w > 0 && output.logical.h > 0 && output.logical.w < output.mode.w;
    const Size logical = fractional ? output.logical : Size{output.mode.w / whole, output.mode.h / whole};
    const SurfaceScale s = surface_scale(logical, output.mode, output.scale, connection_->viewporter() != nullptr);
    return {s.buffer.w / s.program_scale, s.buffer.h / s.program_scale};
}

rt::ScreenSize WaylandPlatform::screen_size() const {
    if (const OutputSurface* s = saver_surface(); s && s->configured()) {
        const Size size = s->program_size();
        return {rt::to_twips(size.w), rt::to_twips(size.h)};
    }
    const Size size = expected_screen(primary());
    return {rt::to_twips(size.w), rt::to_twips(size.h)};
}

std::unique_ptr<rt::Form> WaylandPlatform::load_window(const rt::WindowLayout& layout, rt::EventSink& sink) {
    join_copies();
    auto window = std::make_unique<WaylandWindow>(loop_, layout, sink, expected_screen(primary()));
    saver_ = window.get();
    return window;
}

void WaylandPlatform::show_window(rt::Form& window, rt::ShowStyle style) {
    saver_ = &static_cast<WaylandWindow&>(window);
    shown_ = true;
    arrange();
    note_outputs();
    // Shown full screen, the saver has the focus, whether or not the
    // compositor gives its surface a keyboard.
    focused_ = true;
    rt::call_handler(*saver_, rt::Input(rt::InputKind::focus_gained));
    if (style == rt::ShowStyle::modal) run_loop();
}

void WaylandPlatform::end_program(rt::EndCause cause) {
    ending(cause);
    // What was asked of the compositor goes out; nothing else runs.
    if (connection_) wl_display_flush(connection_->display());
    std::_Exit(0);
}

void WaylandPlatform::lost() const {
    const int error = wl_display_get_error(connection_->display());
    std::fprintf(stderr, "%s: lost the Wayland compositor %s (%s)\n", program_invocation_short_name,
                 connection_->name().c_str(), error ? std::strerror(error) : "the connection closed");
    std::_Exit(1);
}

// A toplevel the compositor asks to close (its "close window" key): the saver ends.
void WaylandPlatform::closed(void* platform) { static_cast<WaylandPlatform*>(platform)->end_program(rt::EndCause::no_window); }

// ---- outputs and their surfaces -----------------------------------------------------------------

// For a recording: the saver's scale and the outputs, in the compositor's layout.
void WaylandPlatform::note_outputs() {
    const OutputSurface* saver = saver_surface();
    if (!saver || !recorder()) return;
    std::vector<rt::PixelRect> outputs;
    for (const auto& o : connection_->outputs())
        if (o->ready) outputs.push_back({o->x, o->y, o->mode.w, o->mode.h});
    note_screen(saver->scale().program_scale, outputs);
}

OutputSurface* WaylandPlatform::saver_surface() const { return surfaces_.empty() ? nullptr : surfaces_.front().get(); }

void WaylandPlatform::arrange() {
    if (!shown_) return;
    std::vector<std::unique_ptr<OutputSurface>> arranged;
    for (const auto& o : connection_->outputs()) {
        if (!o->ready) continue;
        const auto same = std::find_if(surfaces_.begin(), surfaces_.end(),
                                       [&o](const auto& s) { return s && &s->output() == o.get() && !s->gone(); });
        if (same != surfaces_.end()) arranged.push_back(std::move(*same));
        else arranged.push_back(std::make_unique<OutputSurface>(*connection_, *o, &WaylandPlatform::closed, this));
    }
    for (auto& left : surfaces_)
        if (left) {
            for (auto& seat : connection_->seats()) seat->forget(left->surface());
        }
    surfaces_ = std::move(arranged);
    for (std::size_t i = 0; i < surfaces_.size(); ++i) surfaces_[i]->want_keyboard(i == 0);
}

void WaylandPlatform::output_ready(Output& output) {
    for (auto& s : surfaces_)
        if (&s->output() == &output) s->output_changed();
    arrange();
}

// Its surface goes before the output does.
void WaylandPlatform::output_gone(Output& output) {
    for (auto& s : surfaces_)
        if (&s->output() == &output) {
            for (auto& seat : connection_->seats()) seat->forget(s->surface());
            s.reset();
        }
    std::erase(surfaces_, nullptr);
    arrange();
}

// ---- input --------------------------------------------------------------------------------------

bool WaylandPlatform::ours(const wl_surface* surface) const {
    return surface && std::any_of(surfaces_.begin(), surfaces_.end(), [surface](const auto& s) { return s->surface() == surface; });
}

std::pair<int, int> WaylandPlatform::origin(const wl_surface* surface) const {
    for (const auto& s : surfaces_)
        if (s->surface() == surface) return {s->output().x, s->output().y};
    return {0, 0};
}

void WaylandPlatform::input(const rt::Input& input) {
    if (!shown_ || !saver_) return;
    if (input.kind == rt::InputKind::pointer_at && !pointer_.moved_to(input.x, input.y)) return;
    rt::call_handler(*saver_, input);
}

void WaylandPlatform::follow_focus() {
    const bool keyboard = std::any_of(connection_->seats().begin(), connection_->seats().end(),
                                      [](const auto& seat) { return seat->has_keyboard_focus(); });
    if (keyboard == had_keyboard_) return;
    had_keyboard_ = keyboard;
    if (!shown_ || keyboard == focused_) return;
    focused_ = keyboard;
    rt::call_handler(*saver_, rt::Input(keyboard ? rt::InputKind::focus_gained : rt::InputKind::focus_lost));
}

// ---- the loop -----------------------------------------------------------------------------------

void WaylandPlatform::pump() {
    if (wl_display_dispatch_pending(connection_->display()) < 0) lost();
    if (std::erase_if(surfaces_, [](const auto& s) { return s->gone(); }) > 0) arrange();
    const rt::Counts now = steady_ns();
    for (auto& seat : connection_->seats()) seat->repeat_due(now);
    follow_focus();
}

void WaylandPlatform::draw() {
    if (!saver_) return;
    const std::vector<rt::PixelRect>& changes = saver_->scene().take_changes();
    if (!shown_) return;
    for (std::size_t i = 0; i < surfaces_.size(); ++i) {
        OutputSurface& s = *surfaces_[i];
        if (i > 0) {
            s.show_black();
            continue;
        }
        if (s.configured()) saver_->set_screen(s.program_size());
        s.show_scene(saver_->scene(), saver_->blitter(), changes);
    }
}

// Flushes, then waits on the connection until the armed deadline or a key's
// repeat, whichever comes first, and reads what came (libwayland's
// prepare/read protocol, so nothing read is left undispatched).
void WaylandPlatform::sleep() {
    wl_display* display = connection_->display();
    if (wl_display_prepare_read(display) != 0) return;   // events wait: the next pass handles them
    bool sending = false;
    if (wl_display_flush(display) < 0) {
        if (errno != EAGAIN) {
            wl_display_cancel_read(display);
            lost();
        }
        sending = true;   // the socket is full: wait until it takes more, too
    }
    std::optional<rt::Counts> deadline = armed_;
    for (const auto& seat : connection_->seats())
        if (const auto r = seat->next_repeat(); r && (!deadline || *r < *deadline)) deadline = r;
    pollfd connection{wl_display_get_fd(display), short(POLLIN | (sending ? POLLOUT : 0)), 0};
    const int ready = wait(connection, deadline);
    if (ready > 0 && (connection.revents & (POLLIN | POLLERR | POLLHUP))) {
        if (wl_display_read_events(display) < 0) lost();
    } else {
        wl_display_cancel_read(display);
    }
}

}  // namespace kestro::wl
