// SPDX-License-Identifier: MIT
// The loop's sleep: blocks until a message arrives or a deadline passes,
// whichever comes first, without spinning.
//
// A high-resolution waitable timer ends a 10 ms wait just after 10 ms; the
// ordinary one would round it up to the default 15.6 ms tick. Where the
// high-resolution kind is missing (Windows before 10 1803), an ordinary timer
// is used and the system tick is raised to 1 ms with timeBeginPeriod from the
// first timed wait on, until release(). Without any timer, or when one will not
// start, the wait times out at the deadline instead.
//
// The loop arms the timer as soon as a script step has set its deadline, and
// draws while it runs: the time spent drawing then counts towards the wait
// instead of adding to it on timers that round a wait up to whole milliseconds.
//
// Under Wine a waitable timer and a message wait are both served by its
// server, which ends them on whole milliseconds only (a 10 ms step then takes
// 10.5 to 11 ms) and costs three round trips to it a wait. There a wait of at
// most kShortWait sleeps in the process itself instead (NtDelayExecution, not
// alertable: a plain sleep of microsecond precision that asks the server
// nothing); messages that arrive meanwhile are handled when it ends, at most
// that long after. Longer waits, and every wait on Windows, are as above.
#pragma once

#include <windows.h>

#include <optional>

namespace kestro::win32 {

class WaitTimer {
public:
    WaitTimer();
    ~WaitTimer();
    WaitTimer(const WaitTimer&) = delete;
    WaitTimer& operator=(const WaitTimer&) = delete;

    // Starts the timer towards `deadline` (clock seconds; `now` is the clock).
    void arm(double deadline, double now);
    // Sleeps until a message is in the queue or the clock passes `deadline`;
    // without one, until a message arrives. Keeps the timer if it is already
    // armed for this deadline.
    void wait_until(std::optional<double> deadline, double now);
    // Gives back the raised system tick, if it was raised.
    void release();

    static constexpr double kShortWait = 0.016;   // seconds: a step's wait, not an idle one

private:
    using DelayFn = LONG(WINAPI*)(BOOLEAN alertable, const LARGE_INTEGER* interval);
    bool sleeps_here(double deadline, double now) const { return delay_ && deadline - now <= kShortWait; }

    DelayFn delay_ = nullptr;   // NtDelayExecution, under Wine only
    HANDLE timer_ = nullptr;
    bool high_resolution_ = false;
    bool period_raised_ = false;
    std::optional<double> armed_for_;
};

}  // namespace kestro::win32
