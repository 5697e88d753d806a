// SPDX-License-Identifier: MIT
// The FLTK binding's platform: the command line, the single-copy answer, the
// screen, windows, the clock (steady_clock, in nanoseconds), the fixed random
// sequence, and the loop host that the common event loop drives.
//
// The pump hands FLTK only the events that Xlib already holds, without reading
// the connection; the sleep is Fl::wait, which reads the connection when it has
// data, handles what came, and returns at the armed deadline at the latest. So
// a step costs one sleep, and reads happen only when there is something to read.
// While the only windows are ones without widgets (the saver's, covers, a host
// window), the sleep is a poll on the X connections alone, with FLTK called
// only for events.
//
// Everything is drawn at the display's scale, from Xft.dpi (x_dpi.h) and the
// size of the saver's screen (runtime/common/display_scale.h): the program
// sees a screen of the primary monitor's size, or of the window lent to it,
// divided by it. The saver window covers the primary monitor (x_monitors.h), and black
// cover windows what the other monitors show beside it (cover_windows.h); when
// the server reports that its monitors changed, the saver window and the
// covers follow at once.
// The front end may ask for another place instead (SaverPlace): a window
// another program made, or a normal window of its own; neither gets covers.
//
// The X display is opened only when the program first asks for the screen or a
// window, so command lines that open nothing never touch X. X errors are not
// reported; a display that cannot be opened and a lost X connection end the
// program with a message naming the display (status 1). In another place, X
// errors end the program as x_errors.h says.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/common/loop_platform.h"
#include "runtime/common/pixels.h"
#include "runtime/x11/windows/own_window.h"
#include "runtime/x11/locks/single_copy.h"
#include "runtime/runtime.h"

namespace kestro::fltk {

class CoverWindows;
class FltkWindow;
class ForeignWindow;

// Where the saver window shows: the whole screen, unless one of these is set.
// (Made and destroyed where ForeignWindow is complete, so that this header
// brings in neither FLTK nor Xlib.)
struct SaverPlace {
    SaverPlace();
    SaverPlace(std::unique_ptr<ForeignWindow> host_window, std::optional<OwnWindow> own);
    SaverPlace(SaverPlace&&) noexcept;
    ~SaverPlace();

    std::unique_ptr<ForeignWindow> host;   // a window another program made
    std::optional<OwnWindow> own_window;   // a normal window of its own
};

class FltkPlatform final : public rt::LoopPlatform {
public:
    // `args`: the arguments after the program name. The copy joins `copies`
    // when it asks about other copies or loads a window, not before.
    FltkPlatform(std::vector<std::string> args, CopyRule& copies, SaverPlace place = SaverPlace());
    ~FltkPlatform();

    std::string command_line() const override;
    bool other_copy_running() override;
    rt::ScreenSize screen_size() const override;
    std::unique_ptr<rt::Form> load_window(const rt::WindowLayout& layout, rt::EventSink& sink) override;
    void show_window(rt::Form& window, rt::ShowStyle style) override;
    [[noreturn]] void end_program(rt::EndCause cause) override;

    // Makes the program and runs Main, then the loop for as long as the program lives.
    [[noreturn]] void run();
    // `line` goes to standard error, after the program's name, when the
    // program ends having opened no window and asked for none.
    void say_when_nothing_opens(std::string line) { nothing_opens_ = std::move(line); }

private:
    // The saver's screen, in pixels: the primary monitor or the window it shows in.
    rt::PixelRect saver_screen() const;
    // Device pixels per logical pixel: from Xft.dpi (x_dpi.h) and the saver's
    // screen (display_scale.h), read once; 1 in a window of its own.
    int display_scale() const;
    // Covers the other monitors while `saver` shows, and follows their changes.
    void cover_other_monitors(FltkWindow& saver);
    void monitors_changed();
    static int on_x_event(void* xevent, void* platform);

    // rt::LoopHost
    rt::Counts now() const override;
    void pump() override;
    void handled() override {}
    void draw() override;
    void sleep() override;
    static bool only_bare_windows();
    void sleep_on_connections(std::optional<rt::Counts> left_ns);
    [[noreturn]] void run_loop();

    std::vector<std::string> args_;
    CopyRule& copies_;
    std::unique_ptr<ForeignWindow> host_;
    std::optional<OwnWindow> own_window_;
    mutable std::optional<int> scale_;   // read once, on first use
    std::string nothing_opens_;
    bool loaded_window_ = false;
    FltkWindow* covered_ = nullptr;   // the saver window the covers go with
    std::unique_ptr<CoverWindows> covers_;
};

// The monitors of the X screen in pixels, the primary one first; opens the
// display on first use.
std::vector<rt::PixelRect> monitors();

}  // namespace kestro::fltk
