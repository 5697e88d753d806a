// SPDX-License-Identifier: MIT
// A replay: the program logic run again on what a recording says its binding
// gave it (the command line, the screen, the clock readings, the random
// numbers, the windows' places, the events), on the common event loop with the
// recorded clock's counts a second and slack. The recording is taken again as
// it runs, by the same code that took it (runtime/common/recording.h), and
// each line is compared with the recorded one: the loop decides again when
// timers tick and scripts resume, so a binding that ran a tick, read the clock
// or dispatched an event anywhere else than the loop would have shows as the
// first line that differs.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "runtime/sim/record_reader.h"

namespace kestro::sim {

struct ReplayResult {
    bool agrees = false;
    std::size_t line = 0;   // where it first differs: the recorded line's number
    std::string recorded, replayed;
    std::size_t lines = 0;   // how many lines were compared
};

// `lines`: a recording that load_recording read whole.
ReplayResult replay(const std::vector<RecordedLine>& lines);

}  // namespace kestro::sim
