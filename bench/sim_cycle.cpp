// SPDX-License-Identifier: MIT
// How fast the simulator runs the program: virtual seconds per real second for
// full cycles at 1024 x 768, with and without writing the trace, and the peak
// resident memory. Prints figures; it passes or fails nothing.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <ostream>
#include <streambuf>

#include "runtime/sim/sim_platform.h"
#include "startup/program.h"

namespace {

// Counts what is written and keeps nothing, so the trace costs its formatting only.
class CountingBuffer final : public std::streambuf {
public:
    std::size_t bytes = 0;

protected:
    int_type overflow(int_type c) override {
        ++bytes;
        return c;
    }
    std::streamsize xsputn(const char*, std::streamsize n) override {
        bytes += std::size_t(n);
        return n;
    }
};

double run_seconds(double virtual_seconds, std::ostream* trace) {
    kestro::sim::Options o;
    o.limit_us = std::int64_t(virtual_seconds * 1e6);
    o.command_line = "/s";
    const auto start = std::chrono::steady_clock::now();
    kestro::sim::SimPlatform platform(o, trace);
    kestro::Saver program(platform);
    platform.run(program);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
    constexpr double kCycle = 95;   // one full cycle at 1024 x 768 lasts about this long
    constexpr int kRuns = 5;
    CountingBuffer sink;
    std::ostream trace(&sink);
    run_seconds(kCycle, &trace);   // warm up

    double traced = 0, silent = 0;
    for (int i = 0; i < kRuns; ++i) {
        traced += run_seconds(kCycle, &trace);
        silent += run_seconds(kCycle, nullptr);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("full cycle at 1024x768: %.0f virtual s\n", kCycle);
    std::printf("  with trace:    %8.0f virtual s per real s  (%.1f ms a cycle, %zu trace bytes a cycle)\n",
                kCycle * kRuns / traced, traced / kRuns * 1e3, sink.bytes / (kRuns + 1));
    std::printf("  without trace: %8.0f virtual s per real s  (%.1f ms a cycle)\n", kCycle * kRuns / silent,
                silent / kRuns * 1e3);
    std::printf("peak resident memory: %ld KiB\n", usage.ru_maxrss);
}
