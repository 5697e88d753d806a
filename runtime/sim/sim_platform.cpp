#include "runtime/sim/sim_platform.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "runtime/sim/sim_window.h"
#include "runtime/sim/trace.h"

namespace kestro::sim {
namespace {

struct ProgramEnded {
    rt::EndCause cause;
};

constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();

}  // namespace

const char* event_name(EventKind kind) {
    switch (kind) {
        case EventKind::focus_lost: return "focus-lost";
        case EventKind::focus_gained: return "focus-gained";
        case EventKind::key_down: return "key-down";
        case EventKind::mouse_down: return "mouse-down";
        case EventKind::mouse_move: return "mouse-move";
        case EventKind::click: return "click";
    }
    return "";
}

const char* end_name(rt::EndCause cause) {
    switch (cause) {
        case rt::EndCause::key_down: return "key-down";
        case rt::EndCause::mouse_down: return "mouse-down";
        case rt::EndCause::mouse_move: return "mouse-move";
        case rt::EndCause::okay: return "okay";
        case rt::EndCause::other_copy: return "other-copy";
        case rt::EndCause::no_window: return "no-window";
        case rt::EndCause::time_limit: return "time-limit";
    }
    return "";
}

SimPlatform::SimPlatform(Options options, std::ostream* trace)
    : options_(std::move(options)), events_(options_.events) {
    if (trace) trace_ = std::make_unique<Trace>(*trace);
    std::stable_sort(events_.begin(), events_.end(),
                     [](const ScriptedEvent& a, const ScriptedEvent& b) { return a.at_us < b.at_us; });
}

SimPlatform::~SimPlatform() = default;

rt::EndCause SimPlatform::run(rt::Program& program) {
    try {
        program.Main();
        if (!program.has_window()) end_program(rt::EndCause::no_window);
        loop();
    } catch (const ProgramEnded& ended) {
        return ended.cause;
    }
}

std::string SimPlatform::command_line() const { return options_.command_line; }
bool SimPlatform::other_copy_running() { return options_.other_copy; }

rt::ScreenSize SimPlatform::screen_size() const {
    return {rt::Twips(options_.width_px * rt::kTwipsPerPixel), rt::Twips(options_.height_px * rt::kTwipsPerPixel)};
}

std::unique_ptr<rt::Window> SimPlatform::load_window(const rt::WindowLayout& layout, rt::EventSink& sink) {
    auto window = std::make_unique<SimWindow>(*this, layout, sink, screen_size(), now_us_);
    windows_.push_back(window.get());
    return window;
}

void SimPlatform::forget(SimWindow* window) {
    std::erase(windows_, window);
    if (focus_ == window) focus_ = nullptr;
}

void SimPlatform::show_window(rt::Window& window, rt::ShowStyle style) {
    auto& w = static_cast<SimWindow&>(window);
    w.shown = true;
    focus_ = &w;
    if (trace_) {
        trace_->show(now_us_, w);
        trace_->state(now_us_, w, true);
    }
    if (style == rt::ShowStyle::modeless) return;
    focus_gained_pending_ = true;   // a modal window opens active and takes the focus
    loop();
}

double SimPlatform::clock() const { return double(now_us_) / 1e6; }
double SimPlatform::random() { return random_.next(); }

void SimPlatform::end_program(rt::EndCause cause) {
    if (trace_) trace_->end(now_us_, end_name(cause));
    throw ProgramEnded{cause};
}

void SimPlatform::deliver(const ScriptedEvent& event) {
    if (trace_) trace_->event(now_us_, event_name(event.kind));
    if (!focus_) return;
    rt::EventSink& sink = focus_->sink();
    switch (event.kind) {
        case EventKind::focus_lost: sink.focus_lost(); break;
        case EventKind::focus_gained: sink.focus_gained(); break;
        case EventKind::key_down: sink.key_down(); break;
        case EventKind::mouse_down: sink.mouse_down(); break;
        case EventKind::mouse_move: sink.mouse_move(); break;
        case EventKind::click:
            if (auto button = focus_->focused_button()) sink.click(*button);
            break;
    }
}

void SimPlatform::dispatch() {
    if (focus_gained_pending_) {
        focus_gained_pending_ = false;
        deliver({now_us_, EventKind::focus_gained});
    }
    while (next_event_ < events_.size() && events_[next_event_].at_us <= now_us_) deliver(events_[next_event_++]);
    // By index: a handler may load a window, which adds to the list.
    for (std::size_t i = 0; i < windows_.size(); ++i) windows_[i]->run_due_ticks(now_us_);
    if (trace_)
        for (SimWindow* w : windows_)
            if (w->shown) trace_->state(now_us_, *w, false);
    if (observer_) observer_(now_us_);
}

std::int64_t SimPlatform::next_deadline() const {
    std::int64_t next = kNever;
    if (next_event_ < events_.size()) next = events_[next_event_].at_us;
    for (const SimWindow* w : windows_) {
        next = std::min(next, w->next_tick_us());
        const auto wake = w->sink().script_wake_time();
        if (!wake) continue;
        // The first whole microsecond at which the wait is over.
        std::int64_t us = std::max(now_us_ + 1, std::int64_t(std::floor(*wake * 1e6)) - 1);
        while (!w->sink().script_due(double(us) / 1e6)) ++us;
        next = std::min(next, us);
    }
    return next;
}

void SimPlatform::loop() {
    for (;;) {
        dispatch();
        bool ran = false;
        for (std::size_t i = 0; i < windows_.size(); ++i) ran = windows_[i]->sink().resume_script(clock()) || ran;
        if (ran) continue;   // a wait pumps at once after noting the clock
        const std::int64_t next = next_deadline();
        if (next > options_.limit_us) {
            now_us_ = std::max(now_us_, options_.limit_us);
            end_program(rt::EndCause::time_limit);
        }
        now_us_ = next;
    }
}

}  // namespace kestro::sim
