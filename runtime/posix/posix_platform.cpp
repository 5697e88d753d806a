// SPDX-License-Identifier: MIT
#include "runtime/posix/posix_platform.h"

#include <sys/prctl.h>

#include <algorithm>
#include <chrono>
#include <ctime>

#include "runtime/common/command_line.h"

namespace kestro::posix {

// Nanoseconds; a tick within 1 ms of a step's end shares its wake-up.
PosixPlatform::PosixPlatform(const std::vector<std::string>& args, rt::CopyRule& copies, std::string_view binding)
    : rt::LoopPlatform(1'000'000'000, 1'000'000), command_line_(rt::joined_arguments(args)), copies_(copies) {
    // Linux lets a sleep end up to the thread's timer slack (50 µs by default,
    // more under some schedulers and in containers) after its deadline, and a
    // step's wait counts from its start, so every late wake-up lengthens the
    // step. 1 ns is the least it takes (0 would restore the default).
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    record_from_environment(binding);
}

rt::Counts PosixPlatform::now() const {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

rt::Counts PosixPlatform::left_until(rt::Counts deadline) const { return std::max<rt::Counts>(0, deadline - now()); }

// To the nanosecond: ppoll takes a timespec, where poll would round to milliseconds.
int PosixPlatform::wait(pollfd& connection, std::optional<rt::Counts> deadline) const {
    std::optional<timespec> timeout;
    if (deadline) {
        const rt::Counts left = left_until(*deadline);
        timeout = timespec{time_t(left / 1'000'000'000), long(left % 1'000'000'000)};
    }
    return ppoll(&connection, 1, timeout ? &*timeout : nullptr, nullptr);
}

}  // namespace kestro::posix
