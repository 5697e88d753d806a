// SPDX-License-Identifier: MIT
// Inline part of harness.h.
#pragma once

#include <chrono>
#include <thread>

namespace kestro::e2e {

// Polls `probe` until it holds or a deadline passes; the deadline is fixed once on the steady
// clock, so clock changes don't move it.
template <typename Probe>
bool eventually(double seconds, Probe probe) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        if (probe()) return true;
        // The probe runs before this check, so zero seconds still probes once, and a probe landing
        // just past the deadline still counts.
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // namespace kestro::e2e
