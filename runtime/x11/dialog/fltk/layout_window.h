// SPDX-License-Identifier: MIT
// The native FLTK window of a layout with widgets: its background, its sprites
// (drawn by the window's SpriteScene beneath every widget, which suits the
// program's dialog) and its widgets, and the translation of FLTK events into
// the calls of the program's handlers. fltk_toolkit.cpp makes it.
//
// A pointer event counts as a move only when the pointer is somewhere else
// than at the last move (or, before any, when the window was shown): X also
// reports motion to where the pointer already is, and FLTK sends moves of its
// own accord. The loaded window keeps that place, as every binding's does
// (rt::report).
//
// The window has no back buffer: FLTK's double-buffered window copies through
// an off-screen image of the whole window. The sprites are drawn with Xlib
// (x_blitter.h), not through FLTK's drawing; their changes are damage that
// FLTK draws with the widgets.
#pragma once

#include <FL/Fl_Window.H>

#include <memory>

#include "runtime/common/loaded_window.h"
#include "runtime/common/sprite_scene.h"
#include "runtime/runtime.h"
#include "runtime/x11/xlib/x_blitter.h"

namespace kestro::x11 {

class LayoutWindow final : public Fl_Window {
public:
    // `scale`: device pixels per logical pixel (blitter.h), for the window's
    // life; `loaded`: the loaded window it shows, whose handlers its input calls.
    LayoutWindow(int x, int y, int w, int h, int scale, rt::LoadedWindow& loaded, rt::SpriteScene& scene);

    rt::EventSink& sink() { return loaded_.sink(); }
    void show() override;
    // Marks what changed in the sprites since the last call as damage (shown windows only).
    void draw_changes();
    int handle(int event) override;
    void draw() override;

private:
    void deliver(int event, bool used);
    void focus(bool gained);

    rt::LoadedWindow& loaded_;
    rt::SpriteScene& scene_;
    std::unique_ptr<XBlitter> blitter_;   // from the first show on
    const int scale_;
    bool focused_ = false;
};

}  // namespace kestro::x11
