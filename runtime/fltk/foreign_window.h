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
// display cannot be opened or the window cannot be drawn on. Limits: TrueColor
// visuals only; pictures with partial transparency are drawn through a one-bit
// mask.
#pragma once

#include <X11/Xlib.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/fltk/sprite_scene.h"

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
    // The display's name as opened ("host:display.screen").
    std::string display_name() const;
    // The saver's screen: the whole window, from its own corner, as large as
    // the window is now.
    rt::PixelRect area() const { return {0, 0, width_, height_}; }

    // Paints all of the window with `window`'s sprites, which it shows from now
    // on; `window`'s screen follows the window's size from now on.
    void show(FltkWindow& window);
    // Handles the events Xlib holds, without reading the connection.
    void pump();
    bool has_queued_events() const;
    // Paints what needs it: all of the window after a change of size, what was
    // exposed, and what changed in `window`'s sprites since they were drawn.
    void draw_changes(FltkWindow& window);

private:
    struct Drawable {
        Pixmap pixels = None;
        Pixmap mask = None;   // None: every pixel shows
    };
    static void on_readable(int fd, void* self);
    void handle(const XEvent& ev);
    void resized(int width, int height);
    void paint_changes(FltkWindow& window, const std::vector<PixelRect>& changes);
    void paint(FltkWindow& window, PixelRect r);
    void paint_tile(FltkWindow& window, PixelRect tile);
    const Drawable* drawable(const rt::Sprite& sprite);
    unsigned long pixel(unsigned char r, unsigned char g, unsigned char b) const;

    Display* display_;
    Window id_;
    int width_, height_;
    int depth_;
    Visual* visual_;
    GC gc_;
    Pixmap tile_;                                  // where each piece is put together
    std::map<const rt::Picture*, Drawable> drawables_;   // pictures live as long as the window
    std::vector<std::size_t> bottom_up_;           // sprite elements, bottom-most first
    FltkWindow* shown_ = nullptr;
    // What the next draw paints besides the sprites' changes.
    bool paint_all_ = false;
    std::vector<PixelRect> exposed_;
};

}  // namespace kestro::fltk
