// SPDX-License-Identifier: MIT
// What the standalone kestro says about itself to a person at a terminal: its
// usage for --help and -h, and one line for any other command line that opens
// nothing (which still ends it at once, without a window, with status 0).
#pragma once

#include <string>
#include <vector>

namespace kestro::fltk {

// `args`: the arguments after the program name.
bool asks_for_usage(const std::vector<std::string>& args);

// Printed on standard output for --help and -h.
extern const char* const kKestroUsage;

// Said on standard error, after "kestro: ", when the command line opens nothing.
extern const char* const kHowToStart;

}  // namespace kestro::fltk
