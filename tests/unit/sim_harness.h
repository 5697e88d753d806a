// SPDX-License-Identifier: MIT
// Runs the whole program on the simulated binding and keeps what the saver
// window showed at each dispatch, for tests that check the choreography.
#pragma once

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/sim/sim_platform.h"
#include "startup/program.h"

namespace kestro::test {

// One snapshot of the saver window: time in microseconds, the mode, the stage sprite's place, size
// and picture origin, whether the banner (Image1) shows and where, and IdleHits.
struct Shown {
    std::int64_t t_us;
    std::optional<int> mode;
    float left, top, width, height;
    std::string picture;
    bool banner;
    float banner_left, banner_top;
    std::int16_t idle_hits;
};

struct RunResult {
    rt::EndCause cause;
    std::vector<Shown> shown;   // one entry per dispatch at which anything shown changed
    std::string trace;
};

// Seconds become whole microseconds, truncated. The command line defaults to "/s", which opens the
// saver.
inline sim::Options options(int w, int h, double seconds, std::string command = "/s") {
    sim::Options o;
    o.width_px = w;
    o.height_px = h;
    o.limit_us = std::int64_t(seconds * 1e6);
    o.command_line = std::move(command);
    return o;
}

// Rounds to the nearest microsecond, so 1.25 s is 1250000 us, for times that are not negative.
inline sim::ScriptedEvent at(double seconds, sim::EventKind kind) {
    return {std::int64_t(seconds * 1e6 + 0.5), kind};
}

inline RunResult run(const sim::Options& o) {
    std::ostringstream trace;
    sim::SimPlatform platform(o, &trace);
    Saver program(platform);
    RunResult result{};
    platform.on_dispatch([&](std::int64_t now) {
        // Dispatches before the saver window exists record nothing.
        if (!program.frmSaver) return;
        FrmSaver& f = *program.frmSaver;
        const rt::Sprite& s = f.imgSaver(0);
        const rt::Sprite& b = f.Image1();
        Shown now_shown{now, f.AnimMode, s.left(), s.top(), s.width(), s.height(),
                        s.picture()->origin(), b.visible(), b.left(), b.top(), f.IdleHits};
        // A snapshot is kept only when the stage's place or picture, the banner's state or place,
        // or the mode differs from the last one kept. Size, time and IdleHits alone never add an
        // entry.
        if (!result.shown.empty()) {
            const Shown& last = result.shown.back();
            if (last.left == now_shown.left && last.top == now_shown.top && last.picture == now_shown.picture &&
                last.banner == now_shown.banner && last.banner_left == now_shown.banner_left &&
                last.banner_top == now_shown.banner_top && last.mode == now_shown.mode)
                return;
        }
        result.shown.push_back(std::move(now_shown));
    });
    // The trace is read only once the run has ended and returned its end cause.
    result.cause = platform.run(program);
    result.trace = trace.str();
    return result;
}

}  // namespace kestro::test
