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

private:
    HANDLE timer_ = nullptr;
    bool high_resolution_ = false;
    bool period_raised_ = false;
    std::optional<double> armed_for_;
};

}  // namespace kestro::win32
