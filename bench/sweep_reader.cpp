// SPDX-License-Identifier: MIT
// The saver's place in its row sweep, on demand, for benches written in other
// languages: for each line read on standard input, prints one line with the
// steady-clock seconds and the step number shown on $DISPLAY now (see
// sweep_watch.h), or "none" when the row sweep is not on the screen.
// Run: DISPLAY=:N bench_sweep_reader HEIGHT
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "bench/sweep_watch.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    Display* d = XOpenDisplay(nullptr);
    if (!d) return 1;
    kestro::bench::SweepWatch watch(d, std::atoi(argv[1]), kestro::bench::saver_running_frames());
    for (std::string line; std::getline(std::cin, line);) {
        if (const auto r = watch.read())
            std::printf("%.6f %ld\n", r->seconds, r->step);
        else
            std::printf("none\n");
        std::fflush(stdout);
    }
    return 0;
}
