// SPDX-License-Identifier: MIT
// A run on the virtual clock, as kestro-sim's command line describes it:
//   kestro-sim [--screen WxH] [--seconds T] [--other-copy] [--at T:EVENT]... [--] [COMMAND-LINE]
// Options start with "--"; the first other argument (or everything after "--")
// is the program's own command line, joined by single blanks.
//
// The simulator runs it, and the web page reads its query with the same rules
// and limits (its virtual-clock mode runs the simulator inside the module).
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "runtime/common/input.h"
#include "runtime/runtime.h"

namespace kestro::sim {

// A scripted event is a raw input; a scripted pointer_at always goes somewhere new.
using EventKind = rt::InputKind;

struct ScriptedEvent {
    std::int64_t at_us = 0;
    EventKind kind = EventKind::key_down;
};

struct Options {
    int width_px = 1024, height_px = 768;
    std::int64_t limit_us = 60'000'000;
    bool other_copy = false;
    std::vector<ScriptedEvent> events;   // in the order given; delivered by time, ties in order
    std::string command_line;
};

struct ParsedOptions {
    Options options;
    std::string error;   // set when the options cannot be read
};

ParsedOptions parse_options(const std::vector<std::string>& args);

// "12.5" as whole microseconds; nullopt unless a plain non-negative decimal.
std::optional<std::int64_t> parse_seconds(const std::string& text);

// Thrown out of a simulated run when the trace's stream fails (a full disk, a
// closed reader).
struct TraceFailed {};

// Runs the program from Main to its end on the simulated binding, writing the
// trace (trace.h) to `trace` unless it is null, and says why the program
// ended. The simulated binding (runtime/sim) defines it, for any product that
// links that binding. Built without exceptions, the run's end ends the process.
rt::EndCause simulate(const Options& options, std::ostream* trace);

}  // namespace kestro::sim
