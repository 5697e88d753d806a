// SPDX-License-Identifier: MIT
#include "runtime/fltk/layout_window.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

namespace kestro::fltk {

LayoutWindow::LayoutWindow(int x, int y, int w, int h, rt::EventSink& sink, const SpriteScene& scene)
    : Fl_Window(x, y, w, h), sink_(sink), scene_(scene) {}

void LayoutWindow::show() {
    Fl_Window::show();
    // Where the pointer is as the window appears: a window shown under a still
    // pointer has not seen it move.
    Window root = 0, child = 0;
    int root_x = 0, root_y = 0, window_x = 0, window_y = 0;
    unsigned buttons = 0;
    // The place is given even when the pointer is on another screen.
    XQueryPointer(fl_display, fl_xid(this), &root, &child, &root_x, &root_y, &window_x, &window_y, &buttons);
    pointer_.moved_to(root_x, root_y);
}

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
        case FL_HIDE:
            unmapped();
            return used;
        case FL_SHOW:
            mapped();
            return used;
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

// Through the same entry as the window's own input, so the pointer's last
// place is one for the saver and its covers.
void LayoutWindow::input_from_cover(int event) {
    if (takes_input_ && event != FL_FOCUS && event != FL_UNFOCUS) deliver(event, false);
}

// FLTK reports an unmapping by X as FL_HIDE; so does hide(), but only after
// it has destroyed the X window, when the window is no longer shown.
void LayoutWindow::unmapped() {
    if (!shown() || !override()) return;
    // X takes the focus away from an unmapped window, but FLTK forgets which
    // widget had it before the FocusOut arrives and so never reports the loss.
    focus(false);
    unmapped_ = true;
}

void LayoutWindow::map_again() {
    if (!unmapped_) return;
    unmapped_ = false;
    mapping_again_ = true;
    XMapRaised(fl_display, fl_xid(this));
}

void LayoutWindow::mapped() {
    if (!mapping_again_) return;
    mapping_again_ = false;
    // Unmapping gave the focus back to the root window; no window manager
    // returns it to a window without a frame.
    XSetInputFocus(fl_display, fl_xid(this), RevertToParent, CurrentTime);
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
            if (!used) rt::call_handler(sink_, rt::Input(rt::InputKind::key_down));
            break;
        case FL_PUSH:
            if (!used) rt::call_handler(sink_, rt::Input(rt::InputKind::button_down));
            break;
        default: {   // FL_MOVE, FL_DRAG
            // FLTK gathers the motion events it reads at once into one FL_MOVE,
            // sent after the others; its position is that of the last of them.
            const int x = Fl::event_x_root(), y = Fl::event_y_root();
            if (pointer_.moved_to(x, y)) rt::call_handler(sink_, rt::Input(rt::InputKind::pointer_at, x, y));
            break;
        }
    }
}

void LayoutWindow::focus(bool gained) {
    // FLTK may report a state twice (from X and from its own focus moves); the
    // program hears of changes only.
    if (gained == focused_) return;
    focused_ = gained;
    rt::call_handler(sink_, rt::Input(gained ? rt::InputKind::focus_gained : rt::InputKind::focus_lost));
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
