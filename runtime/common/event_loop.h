// SPDX-License-Identifier: MIT
// The one event loop every binding runs, and the table a binding fills in.
//
// A pass, once per wake-up: the binding pumps its pending events (which call
// the program's handlers), the loop runs the timer ticks that fell due, then
// offers every loaded window's script one clock reading (taken after that
// dispatch), arms the next deadline, and the binding draws what changed, once.
// Then the binding sleeps until its next event or the deadline: a timer tick
// or the first clock reading at which a wait is over. So the loop wakes once
// per due step or tick, draws once per wake-up, and never spins.
//
// A wait that begins in a pass (the script resumed, or a run started by a
// focus handler) has its end judged no earlier than the next pass, after
// another dispatch: the script runner keeps that rule (runtime/script.h).
//
// A binding on a real clock may give the loop a slack: a tick that falls
// within it of a step's end is served by the same wake-up, early or late by at
// most the slack, instead of costing a wake-up of its own. Ticks are scheduled
// from their deadlines, so they still never drift. The simulator's slack is 0:
// everything happens at its exact count.
//
// Time is the binding's own clock unit (`Counts`: microseconds of a virtual
// clock, performance-counter counts, nanoseconds), so ticks scheduled from their
// previous deadline never drift through rounding.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "runtime/runtime.h"

namespace kestro::rt {

using Counts = std::int64_t;

// What differs between bindings.
class LoopHost {
public:
    virtual Counts now() const = 0;
    // Handles every pending native event; returns at once when there is none.
    virtual void pump() = 0;
    // The pass's events and due ticks are handled; the scripts run next. A
    // binding that records what each part of a pass changed (the simulator's
    // trace) notes it here; one that draws does nothing and draws in `draw`.
    virtual void handled() = 0;
    // Shows what changed in the loaded windows since the last call.
    virtual void draw() = 0;
    // The next deadline (empty: none); the following sleep ends there at the latest.
    virtual void arm(std::optional<Counts> deadline) = 0;
    // Until the next native event or the armed deadline, whichever comes first.
    virtual void sleep() = 0;

protected:
    ~LoopHost() = default;
};

// Notes each reading of the clock that the program or the loop's schedule
// uses (recording.h); the readings that only size a sleep are not noted.
class ClockRecord {
public:
    virtual void clock_read(Counts now) = 0;

protected:
    ~ClockRecord() = default;
};

// A loaded window as the loop drives it: its timers and its paced script
// (loaded_window.h has the window itself).
class LoopWindow {
public:
    // False once the native window is gone; a closed window neither ticks nor
    // runs its script.
    virtual bool open() const = 0;
    // Runs the ticks due by `now`; deadlines missed meanwhile merge into one tick.
    virtual void run_due_ticks(Counts now) = 0;
    // The next tick; empty without timers.
    virtual std::optional<Counts> next_tick() const = 0;
    // The handlers, and the script with its wait.
    virtual EventSink& sink() = 0;
    virtual const EventSink& sink() const = 0;

protected:
    ~LoopWindow() = default;
};

class EventLoop {
public:
    EventLoop(LoopHost& host, Counts per_second, Counts slack = 0)
        : host_(host), per_second_(per_second), slack_(slack) {}
    EventLoop(const EventLoop&) = delete;
    EventLoop& operator=(const EventLoop&) = delete;

    Counts per_second() const { return per_second_; }
    Counts slack() const { return slack_; }
    double seconds(Counts counts) const { return double(counts) / double(per_second_); }
    Counts now() const { return read_clock(); }
    double clock() const { return seconds(read_clock()); }
    // From now on, every reading is noted there (empty: none).
    void record_clock(ClockRecord* record) { clock_record_ = record; }

    // Loaded windows enter and leave the loop themselves (loaded_window.h).
    void attach(LoopWindow& window) { windows_.push_back(&window); }
    void detach(LoopWindow& window);
    // Oldest first.
    const std::vector<LoopWindow*>& windows() const { return windows_; }

    // Runs passes, each followed by a sleep, until `finished()` is true after
    // a pass's dispatch.
    template <typename Finished>
    void run_until(Finished finished) {
        for (;;) {
            dispatch();
            if (finished()) return;
            finish_pass();
            host_.sleep();
        }
    }

    // One pass, for a binding that cannot block and sleeps between calls
    // itself: until the armed deadline or its next event.
    void run_pass() {
        dispatch();
        finish_pass();
    }

    // When the loop must next wake, in counts: the earliest tick or end of a
    // wait, or a wait's end that lies within the slack after that tick; empty
    // when nothing is ever due.
    std::optional<Counts> next_deadline() const;

private:
    Counts read_clock() const {
        const Counts now = host_.now();
        if (clock_record_) clock_record_->clock_read(now);
        return now;
    }
    // Pumps the events and runs the ticks due.
    void dispatch();
    // Resumes the scripts, arms the next deadline and draws.
    void finish_pass();
    // The first count at which the window's script wait is over.
    std::optional<Counts> script_deadline(const LoopWindow& window) const;

    LoopHost& host_;
    Counts per_second_;
    Counts slack_;
    std::vector<LoopWindow*> windows_;
    ClockRecord* clock_record_ = nullptr;
};

}  // namespace kestro::rt
