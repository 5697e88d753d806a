// SPDX-License-Identifier: MIT
// The web binding: the program in a browser page, through the functions the
// page's module gives it (host_imports.h).
//
// The browser cannot block, so the page drives the loop: at each of its calls
// (start, an input, a timer) the binding runs one pass of the common loop and
// hands back the armed deadline, at which the page calls again. Input and
// focus changes are posted by the page and delivered by the next pass's pump
// to the window shown last. The clock is the page's
// performance.now(), in whole microseconds. Ending the program tells the page
// why and leaves through the WASI exit, which the page turns into stopping the
// module; a fault aborts it, and the page shows the fault.
//
// Limits: a modal show cannot wait for its window to close; it shows the
// window, takes the focus if the page has it, and returns (Main shows the saver
// last, so nothing is skipped). Windows close only by ending the program. No
// other copy is ever running: each page runs its own. A pixel of the screen is
// a square of scale x scale device pixels, the scale being the whole part of
// the page's devicePixelRatio (at least 1); the page re-reads it when the
// ratio changes (a zoom, another monitor) and every window is painted anew.
// A recording (runtime/common/recording.h) goes to the page a line at a time.
#pragma once

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/common/event_loop.h"
#include "runtime/common/input.h"
#include "runtime/common/loop_platform.h"
#include "runtime/common/trace.h"
#include "runtime/runtime.h"
#include "runtime/web/web_window.h"

namespace kestro::web {

class WebPlatform final : public rt::LoopPlatform {
public:
    // `trace`, when not null, receives the trace (trace.h) on the real clock;
    // `recorded`: the run is recorded, line by line, to the page.
    WebPlatform(std::string command_line, std::ostream* trace, bool recorded = false);
    ~WebPlatform() override;

    // Main, then a pass. Returns the deadline of the next call, in
    // the page's milliseconds, or a negative number when only input can wake it.
    double start(rt::Program& program);
    // A pass; returns as `start`.
    double run();
    // Raw input, delivered at the next pass.
    void post(const rt::Input& input) { inputs_.push_back(input); }
    // The screen changed size or scale: every window is placed and painted anew.
    void screen_changed();

    std::string command_line() const override { return command_line_; }
    bool other_copy_running() override { return false; }
    rt::ScreenSize screen_size() const override;
    std::unique_ptr<rt::Form> load_window(const rt::WindowLayout& layout, rt::EventSink& sink) override;
    void show_window(rt::Form& window, rt::ShowStyle style) override;
    [[noreturn]] void end_program(rt::EndCause cause) override;

private:
    // rt::LoopHost
    rt::Counts now() const override;
    void pump() override;
    void handled() override;
    void draw() override;
    void sleep() override;

    std::shared_ptr<const WebPicture> make_picture(const std::string& asset, std::string origin);
    void deliver(const rt::Input& input);
    std::int64_t trace_time() const { return now() - started_; }

    std::string command_line_;
    std::unique_ptr<sim::Trace> trace_;
    rt::Counts started_;
    std::vector<rt::Input> inputs_;
    rt::InputRouter input_{loop_};
    int next_window_ = 0, next_picture_ = 0;
    PictureSource pictures_;
};

}  // namespace kestro::web
