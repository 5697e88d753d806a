// SPDX-License-Identifier: MIT
// What every binding's platform does the same way around the common loop: it
// owns the loop, reads the program's clock through it, gives the fixed random
// sequence, and keeps the deadline the loop armed for its next sleep. A
// binding derives from it and adds what talks to its own platform.
#pragma once

#include <optional>

#include "runtime/common/event_loop.h"
#include "runtime/common/fixed_random.h"
#include "runtime/runtime.h"

namespace kestro::rt {

class LoopPlatform : public Platform, protected LoopHost {
public:
    LoopPlatform(const LoopPlatform&) = delete;
    LoopPlatform& operator=(const LoopPlatform&) = delete;

    double clock() const override { return loop_.clock(); }
    double random() override { return random_.next(); }

protected:
    // The clock's counts a second, and the slack within which a tick shares a
    // step's wake-up (event_loop.h; 0 on a virtual clock).
    LoopPlatform(Counts per_second, Counts slack) : loop_(*this, per_second, slack) {}
    ~LoopPlatform() override = default;

    void arm(std::optional<Counts> deadline) override { armed_ = deadline; }

    EventLoop loop_;
    std::optional<Counts> armed_;   // the deadline of the next sleep; empty: none

private:
    FixedRandom random_;
};

// The start every binding shares: runs the program's Main, and ends the
// program (EndCause::no_window) when Main left no window loaded. Otherwise the
// binding goes on to run its loop.
inline void run_main(Program& program, Platform& platform) {
    program.Main();
    if (!program.has_window()) platform.end_program(EndCause::no_window);
}

}  // namespace kestro::rt
