// SPDX-License-Identifier: MIT
#include "runtime/x11/windows/layout_window.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

namespace kestro::fltk {

LayoutWindow::LayoutWindow(int x, int y, int w, int h, int scale, rt::EventSink& sink, rt::SpriteScene& scene)
    : Fl_Window(x, y, w, h), sink_(sink), scene_(scene), scale_(scale) {}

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
    pointer_.moved_to(root_x, root_y);
}

// Widgets see an event first; what none of them uses reaches the window's own
// handlers, and input without a handler is taken silently. A key that the
// saver gets through its hold on the keyboard while the focus is elsewhere
// comes as a shortcut (FLTK has no focused widget to give it to): for the
// saver it is a key press like any other.
int LayoutWindow::handle(int event) {
    const int used = Fl_Window::handle(event);
    if (event == FL_SHORTCUT && wants_keyboard_ && !used) {
        if (takes_input_) deliver(FL_KEYBOARD, false);
        return 1;
    }
    if (input_without_handler(event)) return 1;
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
        default:
            return used;
    }
}

// Through the same entry as the window's own input, so the pointer's last
// place is one for the saver and its covers.
void LayoutWindow::input_from_cover(int event) {
    if (event == FL_SHORTCUT) {
        if (!wants_keyboard_) return;
        event = FL_KEYBOARD;
    }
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
    keyboard_held_ = false;   // a grab ends when its window is unmapped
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
    take_keyboard();
}

void LayoutWindow::hold_keyboard() {
    wants_keyboard_ = true;
    take_keyboard();
}

// Taken while the window has the focus, the grab moves no focus and so
// reports no focus change. Keys go where they would without it when that is
// one of this program's windows, else here.
void LayoutWindow::take_keyboard() {
    if (!wants_keyboard_ || !shown()) return;
    keyboard_held_ = XGrabKeyboard(fl_display, fl_xid(this), True, GrabModeAsync, GrabModeAsync, CurrentTime) ==
                     GrabSuccess;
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

void LayoutWindow::draw_changes() {
    if (!blitter_ || !shown()) {
        scene_.take_changes();   // the first expose paints everything
        return;
    }
    if (children() == 0) {
        scene_.draw_changes(*blitter_);
        return;
    }
    for (const rt::PixelRect& r : scene_.take_changes()) {
        const rt::PixelRect d = rt::scaled(r, scale_);
        damage(FL_DAMAGE_USER1, d.x, d.y, d.w, d.h);
    }
}

// FLTK's draws: exposures, the first show, damage in a window with widgets.
// The sprites are drawn over all of the damaged region's extent, then the
// widgets inside FLTK's clip.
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

}  // namespace kestro::fltk
