// SPDX-License-Identifier: MIT
// What the platforms of kestro's Linux bindings (X11, Wayland) share around
// the common loop: the command line, from the arguments after the program's
// name; the front end's copy rule (copy_rule.h); the clock, steady_clock in
// nanoseconds, with a tick within 1 ms of a step's end sharing its wake-up;
// the recording that $KESTRO_RECORD names; and the sleep's wait on the display
// server's connection until a deadline. A binding adds its connection, its
// windows and its input.
#pragma once

#include <poll.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/common/copy_rule.h"
#include "runtime/common/loop_platform.h"

namespace kestro::posix {

class PosixPlatform : public rt::LoopPlatform {
public:
    std::string command_line() const override { return command_line_; }
    bool other_copy_running() override { return copies_.other_copy(); }

protected:
    // `args`: the arguments after the program's name; `copies` joins when the
    // program asks about other copies or loads a window, not before;
    // `binding`: the binding's name in a recording.
    PosixPlatform(const std::vector<std::string>& args, rt::CopyRule& copies, std::string_view binding);
    ~PosixPlatform() override = default;

    // A copy with a window counts for the copies after it.
    void join_copies() { copies_.join(); }
    // Waits until `connection` is ready (fd -1: nothing to watch) or the clock
    // reaches `deadline` (empty: no limit), and returns ppoll's answer.
    int wait(pollfd& connection, std::optional<rt::Counts> deadline) const;
    // The time from now to `deadline`; 0 once it has passed.
    rt::Counts left_until(rt::Counts deadline) const;

    // rt::LoopHost
    rt::Counts now() const override;

private:
    std::string command_line_;
    rt::CopyRule& copies_;
};

}  // namespace kestro::posix
