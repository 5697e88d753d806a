// SPDX-License-Identifier: MIT
// The one event loop every binding runs, and the table a binding fills in.
//
// A round: the binding pumps its pending events (which call the program's
// handlers), the loop runs the timer ticks that fell due, and the binding shows
// what changed. Then every loaded window's script is offered one clock reading.
// If script code ran, its wait has just begun and must see a dispatch before it
// can end, so the next round starts at once, without sleeping. Otherwise the
// binding sleeps until its next event or the earliest deadline: a timer tick or
// the first clock reading at which a wait is over. So the loop wakes once per
// due step or tick and never spins.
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

class LoadedWindow;

// What differs between bindings.
class LoopHost {
public:
    virtual Counts now() const = 0;
    // Handles every pending native event; returns at once when there is none.
    virtual void pump() = 0;
    // Shows what changed in the loaded windows since the last call.
    virtual void draw() = 0;
    // The next deadline (empty: none); the following sleep ends there at the latest.
    virtual void arm(std::optional<Counts> deadline) = 0;
    // Until the next native event or the armed deadline, whichever comes first.
    virtual void sleep() = 0;

protected:
    ~LoopHost() = default;
};

class EventLoop {
public:
    EventLoop(LoopHost& host, Counts per_second, Counts slack = 0)
        : host_(host), per_second_(per_second), slack_(slack) {}
    EventLoop(const EventLoop&) = delete;
    EventLoop& operator=(const EventLoop&) = delete;

    Counts per_second() const { return per_second_; }
    double seconds(Counts counts) const { return double(counts) / double(per_second_); }
    Counts now() const { return host_.now(); }
    double clock() const { return seconds(host_.now()); }

    // Loaded windows enter and leave the loop themselves (loaded_window.h).
    void attach(LoadedWindow& window) { windows_.push_back(&window); }
    void detach(LoadedWindow& window);
    // Oldest first.
    const std::vector<LoadedWindow*>& windows() const { return windows_; }

    // Runs rounds until `finished()` is true after a dispatch.
    template <typename Finished>
    void run_until(Finished finished) {
        for (;;) {
            dispatch();
            if (finished()) return;
            if (settle()) host_.sleep();
        }
    }

    // One round, for a binding that cannot block and sleeps between calls
    // itself: true when it must sleep (until the armed deadline or its next
    // event) before the next round, false when that round is due at once.
    bool run_round() {
        dispatch();
        return settle();
    }

    // When the loop must next wake, in counts: the earliest tick or end of a
    // wait, or a wait's end that lies within the slack after that tick; empty
    // when nothing is ever due.
    std::optional<Counts> next_deadline() const;

private:
    void dispatch();
    // Resumes the scripts and arms the next deadline; true when no script code
    // ran, so the loop may sleep.
    bool settle();
    bool resume_scripts();
    // The first count at which the window's script wait is over.
    std::optional<Counts> script_deadline(const LoadedWindow& window) const;

    LoopHost& host_;
    Counts per_second_;
    Counts slack_;
    std::vector<LoadedWindow*> windows_;
};

}  // namespace kestro::rt
