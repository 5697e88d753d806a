#include "runtime/fltk/layout_window.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

namespace kestro::fltk {
namespace {

// FLTK also sends FL_MOVE of its own accord, to bring its idea of the widget
// under the pointer up to date after a button release, a focus change or the
// pointer entering; only a move that X reported is the pointer moving.
bool pointer_moved() { return fl_xevent && fl_xevent->type == MotionNotify; }

}  // namespace

LayoutWindow::LayoutWindow(int x, int y, int w, int h, rt::EventSink& sink, const SpriteScene& scene)
    : Fl_Window(x, y, w, h), sink_(sink), scene_(scene) {}

// Widgets see an event first; what none of them uses reaches the window's own
// handlers. Key release, button release, the wheel, entering and leaving have
// no handler and are taken silently, so FLTK does nothing of its own with them
// (Escape, for one, would otherwise close the window).
int LayoutWindow::handle(int event) {
    const int used = Fl_Window::handle(event);
    switch (event) {
        case FL_FOCUS:
        case FL_UNFOCUS:
        case FL_KEYBOARD:
        case FL_PUSH:
        case FL_MOVE:
        case FL_DRAG:
            if (takes_input_) deliver(event, used != 0);
            return 1;
        case FL_KEYUP:
        case FL_RELEASE:
        case FL_MOUSEWHEEL:
        case FL_ENTER:
        case FL_LEAVE:
        case FL_SHORTCUT:
            return 1;
        default:
            return used;
    }
}

void LayoutWindow::deliver(int event, bool used) {
    switch (event) {
        case FL_FOCUS:
            // A widget that took the focus holds it instead of the window.
            if (!used) focus(true);
            break;
        case FL_UNFOCUS:
            focus(false);
            break;
        case FL_KEYBOARD:   // each key-down, auto-repeated ones included
            if (!used) sink_.key_down();
            break;
        case FL_PUSH:
            if (!used) sink_.mouse_down();
            break;
        default:   // FL_MOVE, FL_DRAG
            if (pointer_moved()) sink_.mouse_move();
            break;
    }
}

void LayoutWindow::focus(bool gained) {
    // FLTK may report a state twice (from X and from its own focus moves); the
    // program hears of changes only.
    if (gained == focused_) return;
    focused_ = gained;
    if (gained)
        sink_.focus_gained();
    else
        sink_.focus_lost();
}

void LayoutWindow::draw() {
    // Pictures are copied from pixmaps of their own, which never need a
    // GraphicsExpose; without this the server answers each copy with a
    // NoExpose event that wakes the loop for nothing (Xlib sends the change
    // only once).
    XSetGraphicsExposures(fl_display, fl_gc, False);
    // The clip is the damaged region (none: the whole window); everything
    // below is drawn inside it only.
    Region damaged = XCreateRegion();
    if (Fl_Region clip = fl_clip_region()) {
        XUnionRegion(clip, damaged, damaged);
    } else {
        XRectangle all{0, 0, static_cast<unsigned short>(w()), static_cast<unsigned short>(h())};
        XUnionRectWithRegion(&all, damaged, damaged);
    }
    Region background = XCreateRegion();
    XUnionRegion(damaged, background, background);
    for (const PixelRect& r : scene_.opaque_rects()) {
        Region covered = XCreateRegion();
        XRectangle rect{static_cast<short>(r.x), static_cast<short>(r.y), static_cast<unsigned short>(r.w),
                        static_cast<unsigned short>(r.h)};
        XUnionRectWithRegion(&rect, covered, covered);
        XSubtractRegion(background, covered, background);
        XDestroyRegion(covered);
    }
    fl_clip_region(background);   // FLTK owns the regions it is given
    fl_rectf(0, 0, w(), h(), color());
    fl_clip_region(damaged);
    scene_.draw();
    draw_children();
}

}  // namespace kestro::fltk
