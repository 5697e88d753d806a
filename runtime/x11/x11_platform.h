// SPDX-License-Identifier: MIT
// The X11 binding's platform: the screen, windows, and the loop host that the
// common event loop drives, on one Xlib connection; the command line, the
// copy rule and the clock are the Linux bindings' (posix_platform.h).
//
// The pump handles the events that Xlib already holds, without reading the
// connection; the sleep flushes, then polls the connection until the armed
// deadline, to the nanosecond, and reads what came. So a step costs one sleep,
// and reads happen only when there is something to read.
//
// Windows without widgets (the saver's, its covers, the hack's lent window)
// are plain Xlib. A layout with widgets (the options dialog) loads the dialog's
// toolkit module (dialog/toolkit.h), FLTK with its font stack, which from then
// on reads the connection and waits: the saver and the hack never load it.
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

#include "runtime/common/copy_rule.h"
#include "runtime/common/pixels.h"
#include "runtime/posix/posix_platform.h"
#include "runtime/runtime.h"
#include "runtime/x11/windows/own_window.h"

// Xlib's, without its header.
struct _XDisplay;
union _XEvent;

namespace kestro::x11 {

class CoverWindows;
class LentWindow;
class SaverWindow;
class Toolkit;

// Where the saver window shows: the whole screen, unless one of these is set.
// (Made and destroyed where LentWindow is complete, so that this header
// brings in no Xlib.)
struct SaverPlace {
    SaverPlace();
    SaverPlace(std::unique_ptr<LentWindow> lent_window, std::optional<OwnWindow> own);
    SaverPlace(SaverPlace&&) noexcept;
    ~SaverPlace();

    std::unique_ptr<LentWindow> lent;      // a window another program made
    std::optional<OwnWindow> own_window;   // a normal window of its own
};

class X11Platform final : public posix::PosixPlatform {
public:
    // `args`: the arguments after the program name. The copy joins `copies`
    // when it asks about other copies or loads a window, not before.
    X11Platform(const std::vector<std::string>& args, rt::CopyRule& copies, SaverPlace place = SaverPlace());
    ~X11Platform();

    rt::ScreenSize screen_size() const override;
    std::unique_ptr<rt::Form> load_window(const rt::WindowLayout& layout, rt::EventSink& sink) override;
    void show_window(rt::Form& window, rt::ShowStyle style) override;
    [[noreturn]] void end_program(rt::EndCause cause) override;

    // `line` goes to standard error, after the program's name, when the
    // program ends having opened no window and asked for none.
    void say_when_nothing_opens(std::string line) { nothing_opens_ = std::move(line); }

private:
    _XDisplay* display() const;
    // The monitors of the X screen in pixels, the primary one first: read on
    // first use and again when the server says they changed (a reading costs
    // a round trip, and the saver's screen is asked for often).
    const std::vector<rt::PixelRect>& monitors() const;
    // The saver's screen, in pixels: the primary monitor or the window it shows in.
    rt::PixelRect saver_screen() const;
    // Device pixels per logical pixel: from Xft.dpi (x_dpi.h) and the saver's
    // screen (display_scale.h), read once; 1 in a window of its own.
    int display_scale() const;
    // Covers the other monitors while `saver` shows, and follows their changes.
    void cover_other_monitors(SaverWindow& saver);
    // The saver window and its covers onto the monitors.
    void follow_monitors();
    // Hands an X event to the window it is for; false when none takes it.
    bool dispatch(union _XEvent& event);
    static bool dispatch_for_toolkit(union _XEvent& event, void* platform);

    // rt::LoopHost
    void pump() override;
    void draw() override;
    void sleep() override;

    std::unique_ptr<LentWindow> lent_;
    std::optional<OwnWindow> own_window_;
    mutable _XDisplay* display_ = nullptr;   // opened on first use
    mutable std::optional<int> scale_;        // read once, on first use
    mutable std::vector<rt::PixelRect> monitors_;   // empty until read
    std::string nothing_opens_;
    bool loaded_window_ = false;
    mutable bool asked_for_monitor_changes_ = false;
    mutable bool watching_monitors_ = false;   // the server tells of monitor changes
    SaverWindow* covered_ = nullptr;   // the saver window the covers go with
    std::unique_ptr<CoverWindows> covers_;
    Toolkit* toolkit_ = nullptr;   // once a window with widgets was loaded
};

}  // namespace kestro::x11
