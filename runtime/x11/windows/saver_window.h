// SPDX-License-Identifier: MIT
// A layout without widgets in an X window of its own, plain Xlib: the saver's
// full-screen window, or (OwnWindow) a framed preview of it on any desktop.
//
// The saver's window has no frame and lies above managed windows (override
// redirect), covers its monitor exactly, shows the layout's pointer (the
// saver's blank one), takes the focus when shown and holds the keyboard (an
// active grab, as a screen saver does), so every key reaches it whoever has
// the focus: a compositor's X server (Xwayland) gives an override-redirect
// window no keyboard focus of its own, and another client may take the focus
// from it. A grab that another client holds already is tried again, at most
// once per tick of the window's timers.
//
// Another client that unmaps or withdraws the saver's window has it mapped
// again, with the focus and the keyboard: unseen, it could no longer be ended
// by input, and it would keep every later saver from starting. That too is
// paced to once per tick: a client that unmaps the window on every map would
// otherwise have kestro and the X server going round as fast as they can.
//
// A pointer event counts as a move only when the pointer is somewhere else
// than at the last move (or, before any, when the window was shown): X also
// reports motion to where the pointer already is, as pointer-jiggling tools
// make it (rt::report, on the root window's coordinates). Motion events read together count as one, at
// the last one's place. Key presses (auto-repeated ones included), clicks and
// moves on the covers (cover_windows.h) count as the window's own.
//
// The preview is framed, titled, resizable, without the blank pointer, and
// deaf to input; closing it through the window manager ends the program.
//
// Sprites are drawn straight into the window by an XBlitter; the scene paints
// each pixel of an opaque sprite once, so nothing flickers without a back buffer.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "runtime/common/input.h"
#include "runtime/common/sprite_scene.h"
#include "runtime/x11/windows/own_window.h"
#include "runtime/x11/x11_window.h"
#include "runtime/x11/xlib/x_blitter.h"

namespace kestro::x11 {

class SaverWindow final : public X11Window {
public:
    // `screen`: the saver's monitor in device pixels, on the root window.
    // `scale`: device pixels per logical pixel (blitter.h); the program's sizes
    // are logical, and everything is drawn that many times larger. `closed`
    // is called when the window manager asks to close the window.
    SaverWindow(Display* display, rt::EventLoop& loop, const rt::WindowLayout& layout, rt::EventSink& sink,
                PixelRect screen, int scale, std::optional<OwnWindow> own, std::function<void()> closed);
    ~SaverWindow() override;

    // In logical pixels: a maximized window's geometry is the screen; an own
    // window's is its inside, from its own corner, as large as it is now.
    rt::Geometry geometry() const override;

    void show() override;
    bool shown() const override { return shown_; }
    bool handle(XEvent& event) override;
    void draw_changes() override;

    ::Window id() const { return window_; }
    // The layout's pointer for the covers; None: the usual arrow.
    Cursor pointer() const { return pointer_picture_; }
    // The saver's monitor changed: a maximized window moves onto it and takes its size.
    void follow_screen(PixelRect screen);
    // A key press, click or pointer move on a cover, counted as the window's own.
    void input_from_cover(XEvent& event);

private:
    bool is_saver() const { return !own_ && !layout().border_and_title; }
    void take_input(XEvent& event);
    void focus(bool gained);
    void first_mapped();
    void take_keyboard();
    void unmapped();
    void mapped();

    Display* display_;
    PixelRect screen_;
    const int scale_;
    const bool own_;
    std::function<void()> closed_;
    ::Window window_ = None;
    Cursor pointer_picture_ = None;
    Atom delete_window_ = None;
    int width_ = 0, height_ = 0;   // the window's size, as last configured
    rt::SpriteScene scene_;
    std::unique_ptr<XBlitter> blitter_;
    bool shown_ = false;
    bool mapped_once_ = false;        // the first MapNotify after showing came
    bool first_map_pending_ = false;  // and first_mapped() waits for the pass's drawing
    bool focused_ = false;
    bool unmapped_ = false;      // by another client, and not mapped again yet
    bool mapping_again_ = false;
    bool keyboard_wanted_ = false;
    bool keyboard_held_ = false;
    // next_tick() when the window was last mapped again: a tick has run since
    // only once it differs.
    std::optional<rt::Counts> mapped_again_before_;
    std::optional<rt::Counts> keyboard_tried_before_;   // the same, for the keyboard
};

}  // namespace kestro::x11
