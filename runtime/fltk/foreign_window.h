// The saver drawn into a window another program made: the window that the
// xscreensaver daemon hands its hacks in $XSCREENSAVER_WINDOW. When kestro runs
// with "/s" and that variable set, the saver's screen is that window: its size
// is the window's, the sprites are drawn into it on black, and kestro makes no
// window, takes no input and leaves the pointer alone (the daemon owns all
// three, and ends the hack with SIGTERM).
//
// This path talks to X through Xlib, not FLTK: FLTK makes a hidden window of
// its own the moment it opens the display, and a hack must make none. FLTK's
// loop still does the waiting: the connection is one more file it watches.
//
// Ends the program at once, with status 0, when the variable names no usable
// window (malformed, zero, unknown, or not one that can be drawn on), and when
// the window goes away or any X request fails while drawing; with status 1 when
// the X connection is lost. Limits: TrueColor visuals only (any other ends the
// program as an unusable window); pictures with partial transparency are drawn
// through a one-bit mask; the window's size is read once, at the start.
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

// The id a window variable holds: "0x" and hexadecimal digits, or decimal
// digits; non-zero, within 32 bits, nothing before or after.
std::optional<unsigned long> parse_window_id(std::string_view text);

class ForeignWindow {
public:
    // The daemon's window when the command line is "/s" and $XSCREENSAVER_WINDOW
    // is set, else null. Ends the program when the variable is unusable.
    static std::unique_ptr<ForeignWindow> for_saver(const std::string& command_line);

    ForeignWindow(Display* display, Window id, const XWindowAttributes& attrs);
    ~ForeignWindow();
    ForeignWindow(const ForeignWindow&) = delete;
    ForeignWindow& operator=(const ForeignWindow&) = delete;

    // The saver's screen: the whole window, from its own corner.
    rt::PixelRect area() const { return {0, 0, width_, height_}; }
    // Paints all of the window with `window`'s sprites, which it shows from now on.
    void show(FltkWindow& window);
    // Repaints what changed in `window`'s sprites since they were last drawn.
    void draw_changes(FltkWindow& window);

private:
    struct Drawable {
        Pixmap pixels = None;
        Pixmap mask = None;   // None: every pixel shows
    };
    static void on_readable(int fd, void* self);
    static void before_sleep(void* self);
    void pump();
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
};

}  // namespace kestro::fltk
