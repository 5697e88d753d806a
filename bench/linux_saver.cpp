// SPDX-License-Identifier: MIT
// kestro on X11 beside a bare Xlib client that shows the same thing with the
// same two timers (bare_mover.cpp), each on a private Xvfb, in interleaved
// pairs (the order alternates from pair to pair) at 1920 x 1080 and
// 3840 x 2160.
//
// The reference is fair because it does the saver's work the plainest way:
// it carries the same embedded pictures (the deflated table kestro carries)
// and decodes them with the same decoder; it shows the saver's first picture
// (the banner and the figure's first frame, where kestro shows them), then
// runs the row sweep with the saver's running frames, each picture uploaded
// once as a pixmap and copied. What it leaves out is what a bare client does
// not need: a toolkit, the other phases of the cycle, layouts, scaling. So
// start-up counts decoding and uploading what the first picture shows, and
// private memory counts the pictures carried, on both sides; the sweep is
// read off the screen the same way for both (the lit boxes of the same
// running frames).
//
// Each run:
//   - starts the client on a black screen and takes the time from just
//     before its exec to the first drawing that shows something, on the X
//     server's clock (first_picture.h): its start-up;
// then waits for the row sweep, and:
//   - watches it for a few seconds, reading the picture's place every 3 ms:
//     steps a second as shown on the screen;
//   - leaves it unwatched for a longer stretch, reading its place only at both
//     ends, and takes the kernel's counts for the client and the X server over
//     it: CPU in ns (all threads), wake-ups (blocking waits, counted as
//     voluntary context switches), bytes and calls the client wrote (its X
//     requests: an X client writes nothing else while it runs);
//   - takes the client's private memory at the end of that stretch (pages no
//     other process shares, clean and dirty, and the dirty ones alone:
//     proc_counters.h), and its peak.
// Prints every figure as the median and range over the pairs, and kestro's as a
// ratio to the reference's within each pair. Figures only; nothing passes or fails.
// Run: build/<preset>/bench/bench_linux_saver [pairs]   (default 5)
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/first_picture.h"
#include "bench/proc_counters.h"
#include "bench/sweep_watch.h"
#include "tests/e2e_linux/harness.h"

using namespace kestro::e2e;
using namespace kestro::bench;

namespace {

constexpr double kWatchSeconds = 2, kUnwatchedSeconds = 6, kSweepWaitSeconds = 40, kFirstPictureSeconds = 20;
constexpr auto kWatchInterval = std::chrono::milliseconds(3);

// What one client did over one run.
struct Run {
    double startup_ms = 0;   // exec to the first picture
    double watched_steps_per_second = 0;
    long steps = 0;   // over the unwatched stretch
    double seconds = 0;
    ProcCounters client, server;
    long peak_rss_kib = 0;
    long private_kib = 0;   // at the end of the unwatched stretch
    long private_dirty_kib = 0;   // of it, the pages written
};

// A reading of the picture's place; retried while a half-drawn frame is read.
SweepReading read_place(SweepWatch& watch) {
    for (int tries = 0; tries < 100; ++tries)
        if (const auto r = watch.read()) return *r;
    throw std::runtime_error("the moving picture is not on the screen");
}

Run measure(Process& client, Xvfb& x, const std::vector<LitBox>& frames) {
    SweepWatch watch(x.display(), x.height(), frames);
    if (!eventually(kSweepWaitSeconds, [&] { return watch.read().has_value(); }))
        throw std::runtime_error("no row sweep on the screen");
    Run run;
    const SweepReading w0 = read_place(watch);
    SweepReading w1 = w0;
    while (w1.seconds - w0.seconds < kWatchSeconds) {
        std::this_thread::sleep_for(kWatchInterval);
        if (const auto r = watch.read()) w1 = *r;
    }
    run.watched_steps_per_second = double(watch.steps_between(w0, w1)) / (w1.seconds - w0.seconds);

    const SweepReading u0 = read_place(watch);
    const ProcCounters c0 = read_counters(client.pid()), s0 = read_counters(x.server_pid());
    std::this_thread::sleep_for(std::chrono::duration<double>(kUnwatchedSeconds));
    run.client = read_counters(client.pid()) - c0;
    run.server = read_counters(x.server_pid()) - s0;
    const SweepReading u1 = read_place(watch);
    run.steps = watch.steps_between(u0, u1);
    run.seconds = u1.seconds - u0.seconds;
    run.peak_rss_kib = peak_rss_kib(client.pid());
    run.private_kib = private_kib(client.pid());
    run.private_dirty_kib = private_dirty_kib(client.pid());
    return run;
}

// `start(x, runtime_dir)` starts the client on `x`.
template <typename Start>
Run run_client(int width, int height, Start start, const std::vector<LitBox>& frames) {
    TempDir dir;
    Xvfb x(width, height);
    std::optional<Process> client;
    std::int64_t began = 0;
    std::optional<std::int64_t> drawn;
    {
        FirstPicture first(x.display_name());   // stops watching before the steady state is measured
        began = first.server_ms();
        client.emplace(start(x, dir.path()));
        drawn = first.first_drawn_ms(kFirstPictureSeconds);
    }
    if (!drawn) throw std::runtime_error("the client drew nothing");
    Run run = measure(*client, x, frames);
    run.startup_ms = double(*drawn - began);
    return run;
}

Run run_kestro(int width, int height) {
    return run_client(width, height, [](const Xvfb& x, const std::string& dir) { return start_kestro(x, {"/s"}, dir); },
                      saver_running_frames());
}

Run run_reference(int width, int height) {
    return run_client(width, height,
                      [](const Xvfb& x, const std::string& dir) { return Process({KESTRO_BARE_MOVER}, x.env(dir)); },
                      saver_running_frames());
}

// One figure of a run; per step where the run counted steps.
struct Figure {
    const char* name;
    int decimals;
    std::function<double(const Run&)> of;
};

double per_step(double total, const Run& r) { return r.steps > 0 ? total / double(r.steps) : 0; }

const std::vector<Figure>& figures() {
    static const std::vector<Figure> all{
        {"start-up: exec to first picture (ms)", 0, [](const Run& r) { return r.startup_ms; }},
        {"steps a second, watched every 3 ms", 1, [](const Run& r) { return r.watched_steps_per_second; }},
        {"steps a second, unwatched", 1, [](const Run& r) { return double(r.steps) / r.seconds; }},
        {"CPU share of one core, client + X server (%)", 2,
         [](const Run& r) { return double(r.client.cpu_ns + r.server.cpu_ns) / r.seconds / 1e7; }},
        {"CPU a step, client + X server (us)", 1,
         [](const Run& r) { return per_step(double(r.client.cpu_ns + r.server.cpu_ns) / 1e3, r); }},
        {"CPU a step, client (us)", 1, [](const Run& r) { return per_step(double(r.client.cpu_ns) / 1e3, r); }},
        {"CPU a step, X server (us)", 1, [](const Run& r) { return per_step(double(r.server.cpu_ns) / 1e3, r); }},
        {"wake-ups a step, client", 3, [](const Run& r) { return per_step(double(r.client.voluntary_switches), r); }},
        {"wake-ups a step, X server", 3, [](const Run& r) { return per_step(double(r.server.voluntary_switches), r); }},
        {"X request bytes a step (client's writes)", 1,
         [](const Run& r) { return per_step(double(r.client.bytes_written), r); }},
        {"write calls a step, client", 2, [](const Run& r) { return per_step(double(r.client.write_calls), r); }},
        {"private memory, client (MiB)", 2, [](const Run& r) { return double(r.private_kib) / 1024; }},
        {"  of it written (MiB)", 2, [](const Run& r) { return double(r.private_dirty_kib) / 1024; }},
        {"peak resident memory, client (MiB)", 1, [](const Run& r) { return double(r.peak_rss_kib) / 1024; }},
    };
    return all;
}

std::string median_and_range(std::vector<double> v, int decimals) {
    std::sort(v.begin(), v.end());
    const double median = v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    char buf[96];
    std::snprintf(buf, sizeof buf, "%.*f (%.*f-%.*f)", decimals, median, decimals, v.front(), decimals, v.back());
    return buf;
}

void print(int width, int height, const std::vector<std::pair<Run, Run>>& pairs) {
    std::printf("\n%dx%d, %zu interleaved pairs: median (range)\n", width, height, pairs.size());
    std::printf("%-46s%24s%24s%24s\n", "", "kestro", "reference", "kestro / reference");
    for (const Figure& f : figures()) {
        std::vector<double> ours, theirs, ratio;
        for (const auto& [k, b] : pairs) {
            ours.push_back(f.of(k));
            theirs.push_back(f.of(b));
            ratio.push_back(f.of(b) != 0 ? f.of(k) / f.of(b) : 0);
        }
        std::printf("%-46s%24s%24s%24s\n", f.name, median_and_range(ours, f.decimals).c_str(),
                    median_and_range(theirs, f.decimals).c_str(), median_and_range(ratio, 2).c_str());
    }
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    const int pairs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::printf("kestro /s beside bench_bare_mover, each on its own Xvfb; %g s watched, then %g s unwatched a run\n",
                kWatchSeconds, kUnwatchedSeconds);
    for (const auto& [w, h] : {std::pair{1920, 1080}, std::pair{3840, 2160}}) {
        std::vector<std::pair<Run, Run>> runs;
        for (int i = 0; i < pairs; ++i) {
            // Alternate which goes first, so a drift of the machine falls on both.
            if (i % 2 == 0) {
                Run k = run_kestro(w, h);
                runs.emplace_back(k, run_reference(w, h));
            } else {
                Run b = run_reference(w, h);
                runs.emplace_back(run_kestro(w, h), b);
            }
        }
        print(w, h, runs);
    }
    return 0;
}
