// SPDX-License-Identifier: MIT
#include "bench/proc_counters.h"

#include <dirent.h>

#include <fstream>
#include <string>

namespace kestro::bench {
namespace {

// The value of a "Name: value" line of a /proc file; 0 if there is none.
std::int64_t field(const std::string& path, const std::string& name) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(name + ":", 0) == 0) return std::stoll(line.substr(name.size() + 1));
    return 0;
}

}  // namespace

ProcCounters read_counters(int pid) {
    ProcCounters c;
    const std::string dir = "/proc/" + std::to_string(pid);
    // Per thread: schedstat and the switch counts of /proc/PID/status are the
    // main thread's alone.
    if (DIR* tasks = opendir((dir + "/task").c_str())) {
        while (const dirent* e = readdir(tasks)) {
            if (e->d_name[0] == '.') continue;
            const std::string task = dir + "/task/" + e->d_name;
            std::ifstream schedstat(task + "/schedstat");
            std::int64_t ns = 0;
            if (schedstat >> ns) c.cpu_ns += ns;
            c.voluntary_switches += field(task + "/status", "voluntary_ctxt_switches");
        }
        closedir(tasks);
    }
    // io counts for the whole process, ended threads included.
    c.bytes_written = field(dir + "/io", "wchar");
    c.write_calls = field(dir + "/io", "syscw");
    return c;
}

long peak_rss_kib(int pid) {
    const std::int64_t kib = field("/proc/" + std::to_string(pid) + "/status", "VmHWM");
    return kib > 0 ? long(kib) : -1;
}

long private_kib(int pid) {
    const std::string rollup = "/proc/" + std::to_string(pid) + "/smaps_rollup";
    const std::int64_t kib = field(rollup, "Private_Clean") + field(rollup, "Private_Dirty");
    return kib > 0 ? long(kib) : -1;
}

long private_dirty_kib(int pid) {
    const std::int64_t kib = field("/proc/" + std::to_string(pid) + "/smaps_rollup", "Private_Dirty");
    return kib > 0 ? long(kib) : -1;
}

}  // namespace kestro::bench
