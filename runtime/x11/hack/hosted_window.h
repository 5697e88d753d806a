// SPDX-License-Identifier: MIT
// The saver drawn into a window another program made: the window that the
// xscreensaver daemon or its settings program hands a hack, or the root window.
// The saver's screen is that window: its size is the window's and follows it
// when it changes, the sprites are drawn into it on black, and kestro makes no
// window, takes no input and leaves the pointer alone (the daemon owns all
// three, and ends the hack with SIGTERM). Nothing of a toolkit is loaded: the
// program talks to X through Xlib alone, on one connection.
//
// Ends the program as x_errors.h says: quietly with status 0 when the window
// goes away, with a message and status 1 on any other X error, when the
// display cannot be opened, the window is not there to begin with or cannot be
// drawn on. The sprites are drawn straight into the window by an XBlitter (its
// limits apply: TrueColor visuals only, partial transparency through a one-bit
// mask); the scene paints each pixel of an opaque sprite once, so the window
// never shows a sprite's place cleared without the sprite.
#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/common/pixels.h"
#include "runtime/common/sprite_scene.h"
#include "runtime/x11/x11_window.h"
#include "runtime/x11/xlib/x_blitter.h"

namespace kestro::x11 {

// A window id as written on a command line or in a variable: "0x" and
// hexadecimal digits, or decimal digits; non-zero, within 32 bits, nothing
// before or after.
std::optional<unsigned long> parse_window_id(std::string_view text);

// The window lent to the saver, on the display the program uses for all it does.
class LentWindow {
public:
    // Opens the display ($DISPLAY) and the window `id`; without an id, the root
    // window of the display's default screen.
    static std::unique_ptr<LentWindow> open(std::optional<unsigned long> id);

    LentWindow(Display* display, ::Window id, const XWindowAttributes& attrs)
        : display_(display), id_(id), visual_(attrs.visual), depth_(attrs.depth), width_(attrs.width),
          height_(attrs.height) {}
    ~LentWindow() { XCloseDisplay(display_); }
    LentWindow(const LentWindow&) = delete;
    LentWindow& operator=(const LentWindow&) = delete;

    ::Window id() const { return id_; }
    Display* display() const { return display_; }
    Visual* visual() const { return visual_; }
    int depth() const { return depth_; }
    // The display's name as opened ("host:display.screen").
    std::string display_name() const { return DisplayString(display_); }
    // The saver's screen: the whole window, from its own corner, as large as
    // the window is now.
    rt::PixelRect area() const { return {0, 0, width_, height_}; }
    // Notes a change of size; false when the size is as it was.
    bool resized(int width, int height);

private:
    Display* display_;
    ::Window id_;
    Visual* visual_;
    int depth_;
    int width_, height_;
};

class HostedWindow final : public X11Window {
public:
    // `scale`: device pixels per logical pixel (blitter.h).
    HostedWindow(LentWindow& lent, rt::EventLoop& loop, const rt::WindowLayout& layout, rt::EventSink& sink,
                 int scale);

    // In logical pixels: the lent window, as large as it is now.
    rt::Geometry geometry() const override;

    // Paints all of the lent window with the sprites.
    void show() override;
    bool shown() const override { return shown_; }
    // Exposures, changes of size and the lent window's end.
    bool handle(XEvent& event) override;
    // Paints what needs it: all of the window after a change of size, what was
    // exposed, and what changed in the sprites since they were drawn.
    void draw_changes() override;

private:
    LentWindow& lent_;
    const int scale_;
    rt::SpriteScene scene_;
    XBlitter blitter_;
    bool shown_ = false;
};

}  // namespace kestro::x11
