// SPDX-License-Identifier: MIT
// What the kernel counts for a running process, read from /proc: the CPU time
// of all its threads in nanoseconds (schedstat), its blocking waits (voluntary
// context switches: one for every wake-up from a wait that blocked), and the
// bytes and calls it has written (io's wchar and syscw). An X client writes its
// requests with write/writev, so its wchar is the request bytes it sent; writes
// done with sendmsg (passing file descriptors) are not counted, and neither is
// anything a thread that has already ended did.
#pragma once

#include <cstdint>

namespace kestro::bench {

struct ProcCounters {
    std::int64_t cpu_ns = 0;
    std::int64_t voluntary_switches = 0;
    std::int64_t bytes_written = 0;
    std::int64_t write_calls = 0;

    friend ProcCounters operator-(const ProcCounters& a, const ProcCounters& b) {
        return {a.cpu_ns - b.cpu_ns, a.voluntary_switches - b.voluntary_switches,
                a.bytes_written - b.bytes_written, a.write_calls - b.write_calls};
    }
};

ProcCounters read_counters(int pid);

// Peak resident memory (VmHWM), in KiB; -1 if unknown.
long peak_rss_kib(int pid);
// Memory that is the process's alone, in KiB: its private pages, clean and
// dirty (smaps_rollup's Private_Clean + Private_Dirty), which no other process
// shares, so it is what running it costs; -1 if unknown. The clean ones are
// files' pages (the program's, its libraries') that no other process happens
// to map now: on a desktop, where other clients map the same libraries, they
// are shared.
long private_kib(int pid);
// Of those, the pages it wrote (Private_Dirty: its heap, stacks, and its own
// copies of the libraries' data), which are its alone wherever it runs.
long private_dirty_kib(int pid);

}  // namespace kestro::bench
