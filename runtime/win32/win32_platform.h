// The Win32 binding of the runtime contract.
//
// One thread runs one loop, shaped like the simulator's: dispatch every
// pending message (keyboard through the dialog manager for dialogs), run the
// timer ticks that are due, repaint what changed; then offer each window's
// script a fresh clock reading; if script code ran, dispatch again at once,
// else sleep until the next message, the next tick or the script's wake time,
// whichever comes first. The clock is QueryPerformanceCounter. A named mutex,
// taken at start by every copy, tells whether another copy runs. Ending is
// ExitProcess: nothing is flushed or closed first.
// Limits: the primary screen only; one thread.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "runtime/common/fixed_random.h"
#include "runtime/runtime.h"
#include "runtime/win32/wait_timer.h"

namespace kestro::win32 {

class Win32Window;

class Win32Platform final : public rt::Platform {
public:
    explicit Win32Platform(HINSTANCE instance);
    Win32Platform(const Win32Platform&) = delete;
    Win32Platform& operator=(const Win32Platform&) = delete;

    // After Main: dispatches while any window is open, then ends the program.
    [[noreturn]] void run_after_main();

    HINSTANCE instance() const { return instance_; }
    std::int64_t counts() const;
    std::int64_t counts_per_second() const { return frequency_; }
    void forget(Win32Window* window);

    std::string command_line() const override;
    bool other_copy_running() override { return other_copy_; }
    rt::ScreenSize screen_size() const override;
    std::unique_ptr<rt::Window> load_window(const rt::WindowLayout& layout, rt::EventSink& sink) override;
    void show_window(rt::Window& window, rt::ShowStyle style) override;
    double clock() const override;
    double random() override { return random_.next(); }
    [[noreturn]] void end_program(rt::EndCause cause) override;

private:
    // Runs the loop until `modal` is closed, or, without one, until no window is open.
    void loop(const Win32Window* modal);
    void dispatch();
    bool resume_scripts();
    // The clock reading of the earliest tick or script wake time; empty when nothing is due ever.
    std::optional<double> next_deadline() const;
    bool any_open() const;

    HINSTANCE instance_;
    std::int64_t frequency_ = 1;
    bool other_copy_ = false;
    std::vector<Win32Window*> windows_;   // loaded, oldest first
    rt::FixedRandom random_;
    WaitTimer timer_;
};

}  // namespace kestro::win32
