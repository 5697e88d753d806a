// SPDX-License-Identifier: MIT
// The page's test mode: the program on the simulator's virtual clock, exactly
// as kestro-sim runs it, its trace handed to the page line by line.
#pragma once

#include "runtime/common/sim_options.h"

namespace kestro::web {

// Runs to the program's end, which ends the module.
[[noreturn]] void run_virtual_clock(const sim::Options& options);

}  // namespace kestro::web
