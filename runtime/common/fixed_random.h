// SPDX-License-Identifier: MIT
// The program's random sequence: one fixed generator, never seeded, giving the
// same numbers on every run and on every platform (the bit mixing below is ours,
// so no library's distribution can change it).
#pragma once

#include <cstdint>
#include <random>

namespace kestro::rt {

class FixedRandom {
public:
    // Uniform in [0, 1), 53 random bits.
    double next() {
        const std::uint64_t high = engine_() >> 5;   // 27 bits
        const std::uint64_t low = engine_() >> 6;    // 26 bits
        return double((high << 26) | low) * (1.0 / 9007199254740992.0);
    }

private:
    std::mt19937 engine_;   // default state, the same everywhere
};

}  // namespace kestro::rt
