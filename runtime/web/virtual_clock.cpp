// SPDX-License-Identifier: MIT
#include "runtime/web/virtual_clock.h"

#include <cstdlib>
#include <ostream>

#include "runtime/web/host_lines.h"

namespace kestro::web {

void run_virtual_clock(const sim::Options& options) {
    HostLines lines;
    std::ostream trace(&lines);
    sim::simulate(options, &trace);   // without exceptions the run's end ends the module
    std::abort();
}

}  // namespace kestro::web
