// The loop's sleep: blocks until a message arrives or a deadline passes,
// whichever comes first, without spinning.
//
// A high-resolution waitable timer ends a 10 ms wait just after 10 ms; the
// ordinary one would round it up to the default 15.6 ms tick. Where the
// high-resolution kind is missing (Windows before 10 1803), an ordinary timer
// is used and the system tick is raised to 1 ms with timeBeginPeriod from the
// first timed wait on, until release().
#pragma once

#include <windows.h>

namespace kestro::win32 {

class WaitTimer {
public:
    WaitTimer();
    ~WaitTimer();
    WaitTimer(const WaitTimer&) = delete;
    WaitTimer& operator=(const WaitTimer&) = delete;

    // Sleeps until a message is in the queue or `seconds` have passed; a
    // negative value waits for a message alone.
    void wait(double seconds);
    // Gives back the raised system tick, if it was raised.
    void release();

    bool high_resolution() const { return high_resolution_; }

private:
    HANDLE timer_ = nullptr;
    bool high_resolution_ = false;
    bool period_raised_ = false;
};

}  // namespace kestro::win32
