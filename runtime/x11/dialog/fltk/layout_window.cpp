// SPDX-License-Identifier: MIT
#include "runtime/x11/dialog/fltk/layout_window.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

namespace kestro::x11 {
namespace {

// Input that no handler of the program takes: key and button releases, the
// wheel, entering and leaving, shortcuts. A window takes them silently, so
// FLTK does nothing of its own with them (Escape would close the window).
bool input_without_handler(int event) {
    return event == FL_KEYUP || event == FL_RELEASE || event == FL_MOUSEWHEEL || event == FL_ENTER ||
           event == FL_LEAVE || event == FL_SHORTCUT;
}

}  // namespace

LayoutWindow::LayoutWindow(int x, int y, int w, int h, int scale, rt::LoadedWindow& loaded, rt::SpriteScene& scene)
    : Fl_Window(x, y, w, h), loaded_(loaded), scene_(scene), scale_(scale) {}

void LayoutWindow::show() {
    Fl_Window::show();
    if (!blitter_) {
        blitter_ = std::make_unique<XBlitter>(fl_display, fl_xid(this), fl_visual->visual, fl_visual->depth);
        blitter_->set_scale(scale_);
    }
    // Where the pointer is as the window appears: a window shown under a still
    // pointer has not seen it move.
    Window root = 0, child = 0;
    int root_x = 0, root_y = 0, window_x = 0, window_y = 0;
    unsigned buttons = 0;
    // The place is given even when the pointer is on another screen.
    XQueryPointer(fl_display, fl_xid(this), &root, &child, &root_x, &root_y, &window_x, &window_y, &buttons);
    loaded_.pointer_seen(root_x, root_y);
}

// Widgets see an event first; what none of them uses reaches the window's own
// handlers, and input without a handler is taken silently.
int LayoutWindow::handle(int event) {
    const int used = Fl_Window::handle(event);
    if (input_without_handler(event)) return 1;
    switch (event) {
        case FL_FOCUS:
        case FL_UNFOCUS:
        case FL_KEYBOARD:
        case FL_PUSH:
        case FL_MOVE:
        case FL_DRAG:
            deliver(event, used != 0);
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
            if (!used) rt::report(loaded_, rt::Input(rt::InputKind::key_down));
            break;
        case FL_PUSH:
            if (!used) rt::report(loaded_, rt::Input(rt::InputKind::button_down));
            break;
        default:   // FL_MOVE, FL_DRAG
            // FLTK gathers the motion events it reads at once into one FL_MOVE,
            // sent after the others; its position is that of the last of them.
            rt::report(loaded_, rt::Input(rt::InputKind::pointer_at, Fl::event_x_root(), Fl::event_y_root()));
            break;
    }
}

void LayoutWindow::focus(bool gained) {
    // FLTK may report a state twice (from X and from its own focus moves); the
    // program hears of changes only.
    if (gained == focused_) return;
    focused_ = gained;
    rt::report(loaded_, rt::Input(gained ? rt::InputKind::focus_gained : rt::InputKind::focus_lost));
}

void LayoutWindow::draw_changes() {
    if (!blitter_ || !shown()) {
        scene_.take_changes();   // the first expose paints everything
        return;
    }
    for (const rt::PixelRect& r : scene_.take_changes()) {
        const rt::PixelRect d = rt::scaled(r, scale_);
        damage(FL_DAMAGE_USER1, d.x, d.y, d.w, d.h);
    }
}

// FLTK's draws: exposures, the first show, damage. The sprites are drawn over
// all of the damaged region's extent, then the widgets inside FLTK's clip.
void LayoutWindow::draw() {
    rt::PixelRect device{0, 0, w(), h()};
    if (Fl_Region clip = fl_clip_region()) {
        XRectangle box{};
        XClipBox(clip, &box);
        device = {box.x, box.y, box.width, box.height};
    }
    if (blitter_) scene_.draw(*blitter_, rt::covering(device, scale_));
    draw_children();
}

}  // namespace kestro::x11
