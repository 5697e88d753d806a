// SPDX-License-Identifier: MIT
#include "runtime/web/virtual_clock.h"

#include <cstdio>
#include <ostream>

#include "runtime/sim/sim_platform.h"
#include "runtime/web/host_lines.h"
#include "runtime/sim/sim_options.h"

namespace kestro::web {

int run_virtual_clock(const std::vector<std::string>& args) {
    const sim::ParsedOptions parsed = sim::parse_options(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "kestro-sim: %s\n", parsed.error.c_str());
        return 2;
    }
    HostLines lines;
    std::ostream trace(&lines);
    sim::SimPlatform platform(parsed.options, &trace);
    const auto program = rt::make_program(platform);
    platform.run(*program);   // without exceptions the run's end ends the module
    return 0;
}

}  // namespace kestro::web
