// SPDX-License-Identifier: MIT
// The Win32 binding of the runtime contract.
//
// One thread runs the common event loop. The pump dispatches every pending
// message (keyboard through the dialog manager for dialogs), the drawing
// repaints what changed at once, and the sleep waits for the next message or
// the armed deadline (wait_timer.h). The clock is QueryPerformanceCounter. A named mutex,
// taken at start by every copy, tells whether another copy runs. Ending is
// ExitProcess: nothing is flushed or closed first.
// The saver window covers the primary monitor, and black cover windows what
// the other monitors show beside it (cover_windows.h); on WM_DISPLAYCHANGE
// both follow the monitors.
// Everything is drawn at the primary monitor's scale (dpi.h): the program sees
// a screen of its size divided by the scale. The binding keeps that scale and
// reads it again when Windows says the DPI or the monitors changed, so the
// screen and the saver window's geometry always go by the same one; a dialog
// follows its own monitor's DPI, for its text.
// Limits: one thread.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "runtime/common/loop_platform.h"
#include "runtime/runtime.h"
#include "runtime/win32/cover_windows.h"
#include "runtime/win32/wait_timer.h"

namespace kestro::win32 {

class Win32Window;

class Win32Platform final : public rt::LoopPlatform {
public:
    explicit Win32Platform(HINSTANCE instance);
    Win32Platform(const Win32Platform&) = delete;
    Win32Platform& operator=(const Win32Platform&) = delete;

    HINSTANCE instance() const { return instance_; }

    std::string command_line() const override;
    bool other_copy_running() override { return other_copy_; }
    rt::ScreenSize screen_size() const override;
    std::unique_ptr<rt::Form> load_window(const rt::WindowLayout& layout, rt::EventSink& sink) override;
    void show_window(rt::Form& window, rt::ShowStyle style) override;
    [[noreturn]] void end_program(rt::EndCause cause) override;

    // The monitors changed: the saver window and the covers follow them.
    void displays_changed();
    // Device pixels per logical pixel (dpi.h) of the screen and of every
    // window but a dialog: the primary monitor's, as last read.
    int scale() const { return scale_; }
    // The primary monitor's DPI may have changed: read it again, and redraw
    // the windows drawn at its scale.
    void scale_changed();

private:
    // rt::LoopHost
    rt::Counts now() const override;
    void pump() override;
    void draw() override;
    void arm(std::optional<rt::Counts> deadline) override;
    void sleep() override;

    // Windows closes windows by itself (Alt+F4, the system menu): once none
    // is open, the program ends.
    bool windows_closed() const override;
    // Covers the other monitors while `saver` shows.
    void cover_other_monitors(Win32Window& saver);

    HINSTANCE instance_;
    bool other_copy_ = false;
    int scale_;
    WaitTimer timer_;
    Win32Window* covered_ = nullptr;   // the saver window the covers go with
    std::unique_ptr<CoverWindows> covers_;
};

}  // namespace kestro::win32
