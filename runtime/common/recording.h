// SPDX-License-Identifier: MIT
// A recording of a run: every value the binding gave the program and every
// effect the program had through the runtime, in order, as JSON Lines
// (docs/recording.md describes each record).
//
// It is taken once, here, for every binding: the program is made on a
// RecordedPlatform that wraps the binding's platform and its windows, each
// window's handlers are called through a sink that notes the call and then
// what the call changed in the sprites, and the event loop notes its clock
// readings (event_loop.h). The binding opens the recording and notes how it
// ended (loop_platform.h). A replay (kestro-sim --replay) runs the same code
// on the recorded inputs, with lines that are compared instead of written.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/common/event_loop.h"
#include "runtime/common/pixels.h"
#include "runtime/runtime.h"

namespace kestro::rt {

// Where the lines go, one record each, without the newline.
class RecordLines {
public:
    virtual ~RecordLines() = default;
    virtual void write(const std::string& line) = 0;
};

// The record formats shared by the writer and the replay's reader; events and
// ends go by the names of names.h.
std::string json_string(std::string_view text);
// The shortest decimal that reads back as the same value.
std::string json_number(double value);
std::string json_number(float value);

class RecordedPlatform;

class Recorder final : public ClockRecord {
public:
    // Writes the header: the binding's name and its clock's counts a second and slack.
    Recorder(std::unique_ptr<RecordLines> lines, std::string_view binding, Counts per_second, Counts slack);
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // The platform the program is made on: `inner`, with every call recorded.
    Platform& wrap(Platform& inner);

    // ClockRecord: a reading of the loop's clock, as the difference from the last.
    void clock_read(Counts now) override;
    // What the binding knows of the screen and the program does not see.
    void note_screen(int scale, const std::vector<PixelRect>& monitors);
    // The end: the program's own (through end_program), or else the binding's
    // (a window closed, a signal), noted as a stop. Only the first is written.
    void ending(EndCause cause);
    void stop(std::string_view why);

    // For the recorded platform and its windows.
    void write(const std::string& line) { lines_->write(line); }
    void program_ends() { program_ending_ = true; }

private:
    std::unique_ptr<RecordLines> lines_;
    std::unique_ptr<RecordedPlatform> platform_;
    std::optional<Counts> last_clock_;
    bool ended_ = false;
    bool program_ending_ = false;
};

}  // namespace kestro::rt
