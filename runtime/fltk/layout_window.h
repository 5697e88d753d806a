// The native FLTK window of a loaded layout: its background, its sprites (drawn
// by a SpriteScene beneath every widget, which suits both of the program's
// layouts) and its widgets, and the translation of FLTK events into the calls
// of the program's handlers. Making the window and showing it are the
// platform's business (fltk_window.cpp, fltk_platform.cpp).
#pragma once

#include <FL/Fl_Double_Window.H>

#include <functional>

#include "runtime/fltk/sprite_scene.h"
#include "runtime/runtime.h"

namespace kestro::fltk {

class LayoutWindow final : public Fl_Double_Window {
public:
    LayoutWindow(int x, int y, int w, int h, rt::EventSink& sink, const SpriteScene& scene);

    rt::EventSink& sink() { return sink_; }
    int handle(int event) override;
    void draw() override;

private:
    void focus(bool gained);

    rt::EventSink& sink_;
    const SpriteScene& scene_;
    bool focused_ = false;
};

}  // namespace kestro::fltk
