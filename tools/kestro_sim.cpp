// SPDX-License-Identifier: MIT
// kestro-sim: the program on the simulated binding, writing its trace to
// standard output. Exit status 0 for any run that ended; 2 for unreadable options;
// 1 when the trace cannot be written (the run stops there).
#include <csignal>
#include <iostream>

#include "runtime/common/sim_options.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    // A reader that goes away must fail the write, not kill the process
    // silently: the trace's failure is reported below, with the status for it.
    std::signal(SIGPIPE, SIG_IGN);
    const kestro::sim::ParsedOptions parsed =
        kestro::sim::parse_options(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) {
        std::cerr << "kestro-sim: " << parsed.error << "\n";
        return 2;
    }
    try {
        kestro::sim::simulate(parsed.options, &std::cout);
    } catch (const kestro::sim::TraceFailed&) {
    }
    if (!std::cout.flush()) {
        std::cerr << "kestro-sim: cannot write the trace to standard output\n";
        return 1;
    }
    return 0;
}
