// SPDX-License-Identifier: MIT
// kestro-sim: the program on the simulated binding, writing its trace to
// standard output. Exit status 0 for any run that ended; 2 for unreadable options;
// 1 when the trace cannot be written (the run stops there).
// kestro-sim --replay PATH: replays a recording (runtime/sim/replay.h) and says
// whether it agrees: status 0 when it does, 1 with the first line that differs,
// 2 for a file that is not a whole recording.
#include <csignal>
#include <iostream>

#include "runtime/common/sim_options.h"
#include "runtime/sim/replay.h"
#include "runtime/sim/sim_platform.h"

namespace {

int replay(const std::string& path) {
    const kestro::sim::LoadedRecording recording = kestro::sim::load_recording(path);
    if (!recording.error.empty()) {
        std::cerr << "kestro-sim: " << recording.error << "\n";
        return 2;
    }
    const kestro::sim::ReplayResult result = kestro::sim::replay(recording.lines);
    if (result.agrees) {
        std::cout << "kestro-sim: the replay agrees with all " << result.lines << " lines of the recording\n";
        return 0;
    }
    std::cout << "kestro-sim: the replay differs at line " << result.line << " of the recording\n"
              << "  recorded: " << result.recorded << "\n"
              << "  replayed: " << result.replayed << "\n";
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    // A reader that goes away must fail the write, not kill the process
    // silently: the trace's failure is reported below, with the status for it.
    std::signal(SIGPIPE, SIG_IGN);
    if (argc > 1 && std::string(argv[1]) == "--replay") {
        if (argc != 3) {
            std::cerr << "kestro-sim: --replay wants the recording's path, and nothing else\n";
            return 2;
        }
        return replay(argv[2]);
    }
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
