// SPDX-License-Identifier: MIT
// The Win32 binding of the runtime contract.
//
// One thread runs the common event loop. The pump dispatches every pending
// message (keyboard through the dialog manager for dialogs), the drawing
// repaints what changed at once, and the sleep waits for the next message or
// the armed deadline (wait_timer.h). The clock is QueryPerformanceCounter. A named mutex,
// taken at start by every copy, tells whether another copy runs. Ending is
// ExitProcess: nothing is flushed or closed first.
// Limits: the primary screen only; one thread.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "runtime/common/event_loop.h"
#include "runtime/common/fixed_random.h"
#include "runtime/runtime.h"
#include "runtime/win32/wait_timer.h"

namespace kestro::win32 {

class Win32Window;

class Win32Platform final : public rt::Platform, private rt::LoopHost {
public:
    explicit Win32Platform(HINSTANCE instance);
    Win32Platform(const Win32Platform&) = delete;
    Win32Platform& operator=(const Win32Platform&) = delete;

    // After Main: dispatches while any window is open, then ends the program.
    [[noreturn]] void run_after_main();

    HINSTANCE instance() const { return instance_; }

    std::string command_line() const override;
    bool other_copy_running() override { return other_copy_; }
    rt::ScreenSize screen_size() const override;
    std::unique_ptr<rt::Window> load_window(const rt::WindowLayout& layout, rt::EventSink& sink) override;
    void show_window(rt::Window& window, rt::ShowStyle style) override;
    double clock() const override;
    double random() override { return random_.next(); }
    [[noreturn]] void end_program(rt::EndCause cause) override;

private:
    // rt::LoopHost
    rt::Counts now() const override;
    void pump() override;
    void draw() override;
    void arm(std::optional<rt::Counts> deadline) override;
    void sleep() override;

    bool any_open() const;

    HINSTANCE instance_;
    bool other_copy_ = false;
    rt::FixedRandom random_;
    rt::EventLoop loop_;
    std::optional<rt::Counts> armed_;
    WaitTimer timer_;
};

}  // namespace kestro::win32
