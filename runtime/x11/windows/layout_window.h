// SPDX-License-Identifier: MIT
// The native FLTK window of a loaded layout: its background, its sprites (drawn
// by the window's SpriteScene beneath every widget, which suits both of the
// program's layouts) and its widgets, and the translation of FLTK events into
// the calls of the program's handlers. Making the window and showing it are the
// platform's business (x11_window.cpp, x11_platform.cpp).
//
// A pointer event counts as a move only when the pointer is somewhere else
// than at the last move (or, before any, when the window was shown): X also
// reports motion to where the pointer already is, as pointer-jiggling tools
// make it, and FLTK sends moves of its own accord (rt::PointerPlace).
//
// A window without a frame (the saver) that another client unmaps or
// withdraws maps itself again and takes the focus back: unseen, it could no
// longer be ended by input, and it would keep every later saver from starting.
// The mapping is left to the platform (map_again), which paces it: a client
// that unmaps the window on every map would otherwise have kestro and the X
// server going round as fast as they can.
// A framed window (the dialog) leaves that to the user and the window manager,
// which unmaps it to minimise it.
//
// The saver also holds the keyboard (an active grab, as a screen saver does),
// so every key reaches it whoever has the focus: a compositor's X server
// (Xwayland) gives an override-redirect window no keyboard focus of its own,
// and another client may take the focus from it. A grab that another client
// holds already is tried again by the platform (take_keyboard), and taken
// again when the window is mapped again, as unmapping ends it.
//
// The window has no back buffer: FLTK's double-buffered window copies through
// an off-screen image of the whole window, and under Xvfb that made the X
// server's cost of every step grow with the screen. Drawing straight to the
// window does not flicker, since the scene paints each pixel of an opaque
// sprite once. The sprites are drawn with Xlib (x_blitter.h), not through
// FLTK's drawing, which makes and combines clip regions on every draw: in a
// window without widgets (the saver) each step's changes are drawn at once;
// in one with widgets they are damage that FLTK draws with the widgets.
#pragma once

#include <FL/Fl_Window.H>

#include <memory>

#include "runtime/common/input.h"
#include "runtime/common/sprite_scene.h"
#include "runtime/x11/xlib/x_blitter.h"
#include "runtime/runtime.h"

namespace kestro::fltk {

// Input that no handler of the program takes: key and button releases, the
// wheel, entering and leaving, shortcuts. A window takes them silently, so
// FLTK does nothing of its own with them (Escape would close the window).
inline bool input_without_handler(int event) {
    return event == FL_KEYUP || event == FL_RELEASE || event == FL_MOUSEWHEEL || event == FL_ENTER ||
           event == FL_LEAVE || event == FL_SHORTCUT;
}

class LayoutWindow final : public Fl_Window {
public:
    // `scale`: device pixels per logical pixel (blitter.h), for the window's life.
    LayoutWindow(int x, int y, int w, int h, int scale, rt::EventSink& sink, rt::SpriteScene& scene);

    rt::EventSink& sink() { return sink_; }
    void show() override;
    // Draws what changed in the sprites since the last call (shown windows only).
    void draw_changes();
    // From now on no key, button, pointer or focus event reaches the handlers.
    void take_no_input() { takes_input_ = false; }
    int handle(int event) override;
    // A key press (or a key that comes as a shortcut), click or pointer move
    // on a cover window (cover_windows.h), counted as if it were on this window.
    void input_from_cover(int event);
    void draw() override;
    // Whether another client unmapped the window and it is not mapped again yet.
    bool unmapped_by_another() const { return unmapped_; }
    // Maps the window again, if another client unmapped it; the focus and the
    // keyboard follow once it is mapped.
    void map_again();
    // From now on the window holds the keyboard whenever it is mapped; tries
    // to take it now.
    void hold_keyboard();
    // Whether it should hold the keyboard but does not (another client has it).
    bool keyboard_wanted() const { return wants_keyboard_ && !keyboard_held_ && !unmapped_; }
    // Tries to take the keyboard.
    void take_keyboard();

private:
    void deliver(int event, bool used);
    void focus(bool gained);
    void unmapped();
    void mapped();

    rt::EventSink& sink_;
    rt::SpriteScene& scene_;
    std::unique_ptr<XBlitter> blitter_;   // from the first show on
    const int scale_;
    bool takes_input_ = true;
    bool focused_ = false;
    rt::PointerPlace pointer_;   // on the root window
    bool unmapped_ = false;
    bool mapping_again_ = false;
    bool wants_keyboard_ = false;
    bool keyboard_held_ = false;
};

}  // namespace kestro::fltk
