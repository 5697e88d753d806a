// SPDX-License-Identifier: MIT
// kestro-sim's command line:
//   kestro-sim [--screen WxH] [--seconds T] [--other-copy] [--at T:EVENT]... [--] [COMMAND-LINE]
// Options start with "--"; the first other argument (or everything after "--")
// is the program's own command line, joined by single blanks.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "runtime/sim/sim_platform.h"

namespace kestro::sim {

struct ParsedOptions {
    Options options;
    std::string error;   // set when the options cannot be read
};

ParsedOptions parse_options(const std::vector<std::string>& args);

// "12.5" as whole microseconds; nullopt unless a plain non-negative decimal.
std::optional<std::int64_t> parse_seconds(const std::string& text);

}  // namespace kestro::sim
