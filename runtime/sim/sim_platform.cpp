// SPDX-License-Identifier: MIT
#include "runtime/sim/sim_platform.h"

#include <algorithm>
#include <cstdlib>

#include "runtime/common/names.h"
#include "runtime/common/pixels.h"
#include "runtime/common/trace.h"
#include "runtime/sim/sim_window.h"

namespace kestro::sim {
namespace {

// Thrown by end_program to unwind to run, carrying why the program ended.
struct ProgramEnded {
    rt::EndCause cause;
};

}  // namespace

// The platform is built before the program, which is made on it and run to its end.
rt::EndCause simulate(const Options& options, std::ostream* trace) {
    SimPlatform platform(options, trace);
    const auto program = rt::make_program(platform);
    return platform.run(*program);
}

// One count is one microsecond, with no slack. events_ copies options_.events after options_ is
// moved in, since options_ is declared first.
SimPlatform::SimPlatform(Options options, std::ostream* trace)
    : rt::LoopPlatform(1'000'000, 0), options_(std::move(options)), events_(options_.events) {
    if (trace) trace_ = std::make_unique<Trace>(*trace);
    input_.pointer_seen(pointer_x_, 0);
    // A stable sort keeps events scripted for the same time in their given order.
    std::stable_sort(events_.begin(), events_.end(),
                     [](const ScriptedEvent& a, const ScriptedEvent& b) { return a.at_us < b.at_us; });
}

SimPlatform::~SimPlatform() = default;

rt::EndCause SimPlatform::run(rt::Program& program) {
#if __cpp_exceptions
    try {
        rt::run_main(program, *this);
        run_loop();
    } catch (const ProgramEnded& ended) {
        return ended.cause;
    }
#else
    rt::run_main(program, *this);
    run_loop();
#endif
}

std::vector<SimWindow*> SimPlatform::windows() const {
    std::vector<SimWindow*> out;
    // Every window the loop holds was made by load_window as a SimWindow, so the cast holds.
    for (rt::LoopWindow* w : loop_.windows()) out.push_back(static_cast<SimWindow*>(w));
    return out;
}

std::string SimPlatform::command_line() const { return options_.command_line; }
bool SimPlatform::other_copy_running() { return options_.other_copy; }

rt::ScreenSize SimPlatform::screen_size() const {
    return {rt::to_twips(options_.width_px), rt::to_twips(options_.height_px)};
}

std::unique_ptr<rt::Form> SimPlatform::load_window(const rt::WindowLayout& layout, rt::EventSink& sink) {
    return std::make_unique<SimWindow>(loop_, layout, sink, screen_size());
}

void SimPlatform::show_window(rt::Form& window, rt::ShowStyle style) {
    auto& w = static_cast<SimWindow&>(window);
    w.shown = true;
    input_.shown(w, style);
    if (trace_) {
        trace_->show(now_us_, w);
        trace_->state(now_us_, w, true);
        check_trace();
    }
    // A modal show runs a nested loop before returning.
    if (style == rt::ShowStyle::modal) run_loop();
}

void SimPlatform::end_program(rt::EndCause cause) {
    if (trace_) {
        // The end record is written, and its write checked, before the run unwinds or the process
        // exits.
        trace_->end(now_us_, rt::end_name(cause));
        check_trace();
    }
#if __cpp_exceptions
    throw ProgramEnded{cause};
#else
    std::_Exit(0);
#endif
}

void SimPlatform::check_trace() const {
    // Once a trace write has failed, every later check also ends the run.
    if (!trace_->failed()) return;
#if __cpp_exceptions
    throw TraceFailed{};
#else
    std::_Exit(1);
#endif
}

void SimPlatform::deliver(rt::Input input) {
    // Each scripted move lands one pixel further right: the first at x 1, the second at x 2.
    if (input.kind == EventKind::pointer_at) input.x = ++pointer_x_;
    input_.route(input, [this](const rt::Input& heard) {
        if (trace_) trace_->event(now_us_, rt::event_name(heard.kind));
    });
}

void SimPlatform::pump() {
    // An input the router held back is delivered first, then every scripted event due by now, in
    // time order.
    if (const auto pending = input_.take_pending()) deliver(*pending);
    while (next_event_ < events_.size() && events_[next_event_].at_us <= now_us_)
        deliver(rt::Input(events_[next_event_++].kind));
}

void SimPlatform::note() {
    if (trace_) {
        // Through the loop's own list: windows() makes a new one, and this runs twice a pass.
        for (rt::LoopWindow* w : loop_.windows())
            if (auto* window = static_cast<SimWindow*>(w); window->shown) trace_->state(now_us_, *window, false);
        check_trace();
    }
    if (observer_) observer_(now_us_);
}

void SimPlatform::sleep() {
    std::optional<rt::Counts> next = armed_;
    // The next deadline is the earlier of the armed time and the next scripted event. For example,
    // armed 2,000,000 and an event at 1,500,000 set the clock to 1,500,000.
    if (next_event_ < events_.size() && (!next || events_[next_event_].at_us < *next))
        next = events_[next_event_].at_us;
    // With no deadline, or one past the limit, the clock stops at the limit (never moving back)
    // and the program ends with time_limit.
    if (!next || *next > options_.limit_us) {
        now_us_ = std::max(now_us_, options_.limit_us);
        end_program(rt::EndCause::time_limit);
    }
    now_us_ = *next;
}

}  // namespace kestro::sim
