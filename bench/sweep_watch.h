// SPDX-License-Identifier: MIT
// Where a picture that sweeps the screen in rows stands, read off the screen
// with XGetImage alone (nothing is injected into the program watched).
// The path is the saver's row sweep: rows 53 pixels high from the top down,
// each row 162 steps of 4 pixels, the picture's left edge at 4, 8, ... 648;
// then the next row, and after the last row that fits, the top one again.
// A reading gives the step's number along that path, so two readings tell how
// many steps were made between them, whether or not each was seen.
#pragma once

#include <X11/Xlib.h>

#include <optional>
#include <vector>

#include "tests/e2e_linux/harness.h"

namespace kestro::bench {

// The box of the lit (not black) pixels within one frame of the picture.
using LitBox = e2e::Box;

struct SweepReading {
    double seconds = 0;   // on the steady clock, when the screen was read
    long step = 0;        // along the path; wraps after the screen's last row
};

class SweepWatch {
public:
    // `frames`: the lit boxes of every frame the picture may show. A lit area
    // that matches none (another picture, half a frame) is no reading.
    SweepWatch(Display* display, int screen_height, std::vector<LitBox> frames);

    // The step shown now, looked for near the last one first, then anywhere.
    std::optional<SweepReading> read();
    // Steps made from `a` to `b` (`b` later), across a wrap to the top.
    long steps_between(const SweepReading& a, const SweepReading& b) const;

private:
    std::optional<long> step_in(int x, int y, int w, int h) const;

    Display* display_;
    int screen_height_, rows_;
    std::vector<LitBox> frames_;
    std::optional<long> last_;
};

// The lit boxes of the saver's first running frame set, as embedded in it.
std::vector<LitBox> saver_running_frames();

}  // namespace kestro::bench
