// SPDX-License-Identifier: MIT
// The trace: JSON Lines on a stream, one record a line, numbers in twips and
// seconds. A state record is written whenever what the saver window shows (the
// stage sprite's rectangle and picture, the banner) has changed; events and
// ends go by the names of names.h. It reads only
// the loaded window's core, so any binding can write it: the simulator does,
// and the web page on its real clock.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include "runtime/common/input.h"
#include "runtime/common/loaded_window.h"
#include "runtime/runtime.h"

namespace kestro::sim {

class Trace {
public:
    explicit Trace(std::ostream& out) : out_(out) {}

    void show(std::int64_t t_us, const rt::LoadedWindow& window);
    void event(std::int64_t t_us, const char* name);
    // Writes a state record if the saver window shows something new (or `force`).
    void state(std::int64_t t_us, rt::LoadedWindow& window, bool force);
    void end(std::int64_t t_us, const char* cause);
    // Whether a write has failed (a full disk, a closed reader).
    bool failed() const;

private:
    struct Shown {
        rt::Twips left, top, width, height;
        const rt::Picture* picture;
        bool banner_visible;
        rt::Twips banner_left, banner_top;
        friend bool operator==(const Shown&, const Shown&) = default;
    };
    void begin(std::int64_t t_us);

    std::ostream& out_;
    std::optional<Shown> last_;
};

// Number formats of the trace: seconds from whole microseconds ("0.010001"),
// and twips as the shortest decimal that reads back the same ("7267.5").
std::string format_seconds(std::int64_t us);
std::string format_twips(rt::Twips value);

}  // namespace kestro::sim
