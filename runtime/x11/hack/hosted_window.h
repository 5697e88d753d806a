// SPDX-License-Identifier: MIT
// The saver drawn into a window another program made: the window that the
// xscreensaver daemon or its settings program hands a hack, or the root window.
// The saver's screen is that window: its size is the window's and follows it
// when it changes, the sprites are drawn into it on black, and kestro makes no
// window, takes no input and leaves the pointer alone (the daemon owns all
// three, and ends the hack with SIGTERM).
//
// This path talks to X through Xlib, not FLTK: FLTK makes a hidden window of
// its own the moment it opens the display, and a hack must make none. FLTK's
// loop still does the waiting: the connection is one more file it watches, and
// kestro reads it only when it has data (Xlib itself tries one read after each
// flush). Events that Xlib holds already are handled by the pump without
// reading, and the sleep does not begin while Xlib holds any.
//
// Ends the program as x_errors.h says: quietly with status 0 when the window
// goes away, with a message and status 1 on any other X error, when the
// display cannot be opened, the window is not there to begin with or cannot be
// drawn on. The sprites are
// drawn straight into the window by an XBlitter (its limits apply: TrueColor
// visuals only, partial transparency through a one-bit mask); the scene paints
// each pixel of an opaque sprite once, so the window never shows a sprite's
// place cleared without the sprite.
#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/common/pixels.h"
#include "runtime/x11/xlib/x_blitter.h"

namespace kestro::fltk {

class FltkWindow;

// A window id as written on a command line or in a variable: "0x" and
// hexadecimal digits, or decimal digits; non-zero, within 32 bits, nothing
// before or after.
std::optional<unsigned long> parse_window_id(std::string_view text);

class ForeignWindow {
public:
    // Opens the display ($DISPLAY) and the window `id`; without an id, the root
    // window of the display's default screen.
    static std::unique_ptr<ForeignWindow> open(std::optional<unsigned long> id);

    ForeignWindow(Display* display, Window id, const XWindowAttributes& attrs);
    ~ForeignWindow();
    ForeignWindow(const ForeignWindow&) = delete;
    ForeignWindow& operator=(const ForeignWindow&) = delete;

    Window id() const { return id_; }
    Display* display() const { return display_; }
    // The display's name as opened ("host:display.screen").
    std::string display_name() const;
    // The saver's screen: the whole window, from its own corner, as large as
    // the window is now.
    rt::PixelRect area() const { return {0, 0, width_, height_}; }

    // Paints all of the window with `window`'s sprites, at its scale, which it
    // shows from now on; `window`'s screen follows the window's size from now on.
    void show(FltkWindow& window);
    // Handles the events Xlib holds, without reading the connection.
    void pump();
    bool has_queued_events() const;
    int connection() const { return ConnectionNumber(display_); }
    // Paints what needs it: all of the window after a change of size, what was
    // exposed, and what changed in `window`'s sprites since they were drawn.
    void draw_changes(FltkWindow& window);

private:
    static void on_readable(int fd, void* self);
    void handle(const XEvent& ev);
    void resized(int width, int height);

    Display* display_;
    Window id_;
    int width_, height_;
    std::unique_ptr<XBlitter> blitter_;   // goes before the connection
    FltkWindow* shown_ = nullptr;
};

}  // namespace kestro::fltk
