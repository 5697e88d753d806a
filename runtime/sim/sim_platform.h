// SPDX-License-Identifier: MIT
// The simulated binding: the whole program, headless and deterministic.
//
// It runs the common event loop. Its clock is virtual, in whole microseconds, and
// moves only while the loop sleeps: it then jumps straight to the next deadline
// (a timer tick, the end of the script's wait, or a scripted event), so
// dispatching takes no virtual time. Its pump delivers the scripted events that
// are due; its drawing is the JSON Lines trace of what the saver window shows
// (see trace.h), noted twice a pass: once the events and ticks are handled,
// and once the script has run, so a tick and a step that fall on the same
// count show as two records. Ending the program unwinds to `run` by an exception, so one
// process can run many programs; built without exceptions (the web module), it
// ends the process instead, once the trace is written.
// Limits: windows never close by themselves; only the saver window is traced; a
// trace that cannot be written ends the run with TraceFailed.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/common/event_loop.h"
#include "runtime/common/input.h"
#include "runtime/common/loop_platform.h"
#include "runtime/common/sim_options.h"
#include "runtime/runtime.h"

namespace kestro::sim {

class SimWindow;
class Trace;

class SimPlatform final : public rt::LoopPlatform {
public:
    // `trace` may be null: nothing is written.
    SimPlatform(Options options, std::ostream* trace);
    ~SimPlatform() override;

    // Runs `program` from Main to its end, and says why it ended.
    rt::EndCause run(rt::Program& program);

    // Called twice a pass, as the trace is noted, for observers such as preview renderers.
    void on_dispatch(std::function<void(std::int64_t now_us)> observer) { observer_ = std::move(observer); }
    // The windows loaded and not yet destroyed, oldest first.
    std::vector<SimWindow*> windows() const;

    std::string command_line() const override;
    bool other_copy_running() override;
    rt::ScreenSize screen_size() const override;
    std::unique_ptr<rt::Form> load_window(const rt::WindowLayout& layout, rt::EventSink& sink) override;
    void show_window(rt::Form& window, rt::ShowStyle style) override;
    [[noreturn]] void end_program(rt::EndCause cause) override;

private:
    // rt::LoopHost
    rt::Counts now() const override { return now_us_; }
    void pump() override;
    void handled() override { note(); }
    void draw() override { note(); }
    void sleep() override;

    // Traces what changed, and tells the observer.
    void note();
    void deliver(rt::Input input);
    void check_trace() const;

    Options options_;
    std::unique_ptr<Trace> trace_;
    std::int64_t now_us_ = 0;
    std::size_t next_event_ = 0;          // into the time-sorted events
    std::vector<ScriptedEvent> events_;
    rt::InputRouter input_{loop_};
    int pointer_x_ = 0;   // each scripted move goes one pixel to the right
    std::function<void(std::int64_t)> observer_;
};

}  // namespace kestro::sim
