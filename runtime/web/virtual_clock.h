// SPDX-License-Identifier: MIT
// The page's test mode: the program on the simulator's virtual clock, exactly
// as kestro-sim runs it, its trace handed to the page line by line.
#pragma once

#include <string>
#include <vector>

namespace kestro::web {

// `args` as kestro-sim takes them. Ends the module once the run has ended;
// returns 2 after reporting options it cannot read on standard error.
int run_virtual_clock(const std::vector<std::string>& args);

}  // namespace kestro::web
