// SPDX-License-Identifier: MIT
// What every binding's platform does the same way around the common loop: it
// owns the loop, reads the program's clock through it, gives the fixed random
// sequence, keeps the deadline the loop armed for its next sleep, and runs the
// program from its Main to its end. A binding derives from it and adds what
// talks to its own platform.
//
// It also keeps the recording, when there is one (recording.h): a binding
// opens it (record_from_environment), makes the program on
// `program_platform()`, and says `ending(cause)` first thing in end_program.
#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "runtime/common/event_loop.h"
#include "runtime/common/fixed_random.h"
#include "runtime/common/pixels.h"
#include "runtime/common/recording.h"
#include "runtime/runtime.h"

namespace kestro::rt {

class LoopPlatform : public Platform, protected LoopHost {
public:
    LoopPlatform(const LoopPlatform&) = delete;
    LoopPlatform& operator=(const LoopPlatform&) = delete;

    double clock() const override { return loop_.clock(); }
    double random() override { return random_.next(); }

    // The platform the program is made on: this one, or it recorded.
    Platform& program_platform() { return recorded_ ? *recorded_ : *this; }

    // Makes the program on program_platform() and runs its Main, then the
    // loop for as long as the program lives (run_loop).
    [[noreturn]] void run();

protected:
    // The clock's counts a second, and the slack within which a tick shares a
    // step's wake-up (event_loop.h; 0 on a virtual clock).
    LoopPlatform(Counts per_second, Counts slack) : loop_(*this, per_second, slack) {}
    ~LoopPlatform() override = default;

    // Runs passes until the program ends: from inside, through end_program,
    // which never returns; where the platform closes windows by itself, also
    // once it closed them all (EndCause::no_window). After Main, and for as
    // long as a modal window shows.
    [[noreturn]] void run_loop();
    // Whether the platform itself closed every window the program loaded (a
    // window manager closing a window on Windows): never, where a window
    // closed from outside ends the program at once.
    virtual bool windows_closed() const { return false; }

    void arm(std::optional<Counts> deadline) override { armed_ = deadline; }
    // A binding that draws notes nothing between a pass's handling and its
    // scripts (event_loop.h): it draws once, in `draw`.
    void handled() override {}

    // Records the run from here on, before the program is made.
    void record_to(std::unique_ptr<RecordLines> lines, std::string_view binding);
    // Records to the file $KESTRO_RECORD names, when it is set (record_file.cpp).
    void record_from_environment(std::string_view binding);
    // Notes the end, and makes sure the recording is all written; the first
    // thing a binding's end_program does.
    void ending(EndCause cause) {
        if (recorder_) recorder_->ending(cause);
    }
    // What the program does not see of the screen, for the recording.
    void note_screen(int scale, const std::vector<PixelRect>& monitors) const {
        if (recorder_) recorder_->note_screen(scale, monitors);
    }
    Recorder* recorder() { return recorder_.get(); }

    EventLoop loop_;
    std::optional<Counts> armed_;   // the deadline of the next sleep; empty: none

private:
    FixedRandom random_;
    std::unique_ptr<Recorder> recorder_;
    Platform* recorded_ = nullptr;   // the recorder's wrap of this platform
};

// The start every binding shares: runs the program's Main, and ends the
// program (EndCause::no_window) when Main left no window loaded. Otherwise the
// binding goes on to run its loop.
inline void run_main(Program& program, Platform& platform) {
    program.Main();
    if (!program.has_window()) platform.end_program(EndCause::no_window);
}

// Here, not in the loop core's library: the program (make_program) is linked
// by the products that run it, after the bindings, and the dialog's module
// links the loop core without it.
inline void LoopPlatform::run() {
    const auto program = make_program(program_platform());
    run_main(*program, program_platform());
    run_loop();
}

}  // namespace kestro::rt
