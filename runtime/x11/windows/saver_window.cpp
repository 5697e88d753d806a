// SPDX-License-Identifier: MIT
#include "runtime/x11/windows/saver_window.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <bit>
#include <string>

#include "runtime/common/assets.h"
#include "runtime/x11/xlib/x_pictures.h"

namespace kestro::x11 {
namespace {

// The window's colour as a pixel of a TrueColor visual: the server clears
// what is exposed to it before the scene paints there.
unsigned long true_color_pixel(const Visual* v, rt::Color c) {
    const auto channel = [](unsigned char value, unsigned long mask) {
        const int shift = std::countr_zero(mask), bits = std::popcount(mask);
        const unsigned long scaled = bits >= 8 ? static_cast<unsigned long>(value) << (bits - 8)
                                               : static_cast<unsigned long>(value) >> (8 - bits);
        return (scaled << shift) & mask;
    };
    return channel(c.r, v->red_mask) | channel(c.g, v->green_mask) | channel(c.b, v->blue_mask);
}

void set_title(Display* d, ::Window w, const std::string& title) {
    XStoreName(d, w, title.c_str());
    XChangeProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), XInternAtom(d, "UTF8_STRING", False), 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(title.data()), int(title.size()));
}

// Wheel turns come as buttons 4 to 7: no click.
bool is_wheel(unsigned button) { return button >= 4 && button <= 7; }

}  // namespace

SaverWindow::SaverWindow(Display* display, rt::EventLoop& loop, const rt::WindowLayout& layout, rt::EventSink& sink,
                         PixelRect screen, int scale, std::optional<OwnWindow> own, std::function<void()> closed)
    : X11Window(loop, layout, sink), display_(display), screen_(screen), scale_(scale), own_(own.has_value()),
      closed_(std::move(closed)), scene_(sprites(), sprite_elements(), layout.back) {
    const PixelRect area = own ? PixelRect{0, 0, own->width, own->height} : device_area(screen_, scale_);
    width_ = area.w;
    height_ = area.h;
    const int screen_number = DefaultScreen(display_);
    Visual* visual = DefaultVisual(display_, screen_number);
    XSetWindowAttributes a{};
    a.background_pixel = true_color_pixel(visual, layout.back);
    a.override_redirect = is_saver();   // no frame, placed exactly, above managed windows
    a.event_mask = ExposureMask | StructureNotifyMask;
    if (!own_) a.event_mask |= KeyPressMask | ButtonPressMask | PointerMotionMask | FocusChangeMask;
    window_ = XCreateWindow(display_, RootWindow(display_, screen_number), area.x, area.y, unsigned(area.w),
                            unsigned(area.h), 0, CopyFromParent, InputOutput, CopyFromParent,
                            CWBackPixel | CWOverrideRedirect | CWEventMask, &a);
    // The program's name for window managers.
    XClassHint names{const_cast<char*>("kestro"), const_cast<char*>("kestro")};
    XSetClassHint(display_, window_, &names);
    if (own) {
        set_title(display_, window_, own->title);   // placed where the window manager puts it
    } else {
        if (!layout.title.empty()) set_title(display_, window_, layout.title);
        if (!is_saver()) {   // framed, yet where the layout says
            XSizeHints hints{};
            hints.flags = USPosition | USSize;
            hints.x = area.x;
            hints.y = area.y;
            hints.width = area.w;
            hints.height = area.h;
            XSetWMNormalHints(display_, window_, &hints);
        }
    }
    if (!is_saver()) {
        delete_window_ = XInternAtom(display_, "WM_DELETE_WINDOW", False);
        XSetWMProtocols(display_, window_, &delete_window_, 1);
    }
    if (!layout.icon.empty()) set_icon(display_, window_, rt::decode_asset(layout.icon));
    if (!own_ && !layout.pointer.empty()) {
        pointer_picture_ = make_cursor(display_, window_, rt::decode_asset(layout.pointer));
        XDefineCursor(display_, window_, pointer_picture_);
    }
    blitter_ = std::make_unique<XBlitter>(display_, window_, visual, DefaultDepth(display_, screen_number));
    blitter_->set_scale(scale_);
}

SaverWindow::~SaverWindow() {
    blitter_.reset();
    XDestroyWindow(display_, window_);
    if (pointer_picture_ != None) XFreeCursor(display_, pointer_picture_);
}

rt::Geometry SaverWindow::geometry() const {
    // An own window is as large as it is now; otherwise the window manager's
    // frame is not known before showing. The screen's corner is the program's
    // origin, wherever its monitor lies on the X screen.
    if (own_) return {0, 0, rt::to_twips(width_), rt::to_twips(height_)};
    return laid_out_geometry({0, 0, rt::to_twips(screen_.w / scale_), rt::to_twips(screen_.h / scale_)});
}

// The first picture goes in the requests that follow the map: the server
// reads them in order, so a window that maps at once (override-redirect, or
// an own window) shows it without a round trip; one a window manager maps
// later is painted on its Expose. What needs the window mapped (the
// pointer's place, a framed window's focus, the keyboard) waits for its MapNotify, in
// first_mapped(), after the pass's drawing, so none of it (the pointer's
// place is a round trip, answered only once the server has painted the
// mapped window) stands before the first picture.
void SaverWindow::show() {
    if (shown_) return;
    XMapRaised(display_, window_);
    shown_ = true;
    scene_.damage(rt::covering({0, 0, width_, height_}, scale_));
    // A window without a frame is mapped as the server reads the request, so
    // the focus can follow in the next one: the saver hears it gained the
    // focus (and starts its show) a round trip sooner.
    if (is_saver()) XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
}

// Where the pointer is as the window appears: a window shown under a still
// pointer has not seen it move. The place is given even when the pointer is
// on another screen. Then a framed window takes the focus, as showing a
// window on the desktop does (without a window manager nobody else would give
// it; a saver took it as it was shown), and a saver the keyboard, after the
// focus so the grab moves none.
void SaverWindow::first_mapped() {
    ::Window root = 0, child = 0;
    int root_x = 0, root_y = 0, window_x = 0, window_y = 0;
    unsigned buttons = 0;
    XQueryPointer(display_, window_, &root, &child, &root_x, &root_y, &window_x, &window_y, &buttons);
    pointer_seen(root_x, root_y);
    if (own_) return;   // it takes no input, focus included
    if (!is_saver()) XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
    if (layout().state == rt::WindowState::maximized) {
        keyboard_wanted_ = true;
        take_keyboard();
    }
}

// Taken while the window has the focus, the grab moves no focus and so
// reports no focus change. Keys go where they would without it when that is
// one of this program's windows, else here.
void SaverWindow::take_keyboard() {
    keyboard_held_ =
        XGrabKeyboard(display_, window_, True, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
}

bool SaverWindow::handle(XEvent& ev) {
    if (ev.xany.window != window_) return false;
    switch (ev.type) {
        case Expose:
            scene_.damage(rt::covering({ev.xexpose.x, ev.xexpose.y, ev.xexpose.width, ev.xexpose.height}, scale_));
            break;
        case ConfigureNotify:
            width_ = ev.xconfigure.width;
            height_ = ev.xconfigure.height;
            break;
        case ClientMessage:
            if (ev.xclient.format == 32 && Atom(ev.xclient.data.l[0]) == delete_window_ && delete_window_ != None)
                closed_();
            break;
        case UnmapNotify:
            unmapped();
            break;
        case MapNotify:
            mapped();
            break;
        case FocusIn:
        case FocusOut:
            // What a grab does to the focus is no change of it, nor is the
            // pointer's passing through a window.
            if (ev.xfocus.mode == NotifyGrab || ev.xfocus.mode == NotifyUngrab || ev.xfocus.detail == NotifyPointer ||
                ev.xfocus.detail == NotifyInferior)
                break;
            focus(ev.type == FocusIn);
            break;
        default:
            take_input(ev);
            break;
    }
    return true;
}

void SaverWindow::input_from_cover(XEvent& ev) { take_input(ev); }

// Through one entry for the window's own input and its covers', so the
// pointer's last place is one for both.
void SaverWindow::take_input(XEvent& ev) {
    switch (ev.type) {
        case KeyPress:   // each key-down, auto-repeated ones included
            rt::report(*this, rt::Input(rt::InputKind::key_down));
            break;
        case ButtonPress:
            if (!is_wheel(ev.xbutton.button)) rt::report(*this, rt::Input(rt::InputKind::button_down));
            break;
        case MotionNotify: {
            // The motion events read at once count as one, at the last one's place.
            XEvent next;
            while (XQLength(display_) > 0 && (XPeekEvent(display_, &next), next.type == MotionNotify))
                XNextEvent(display_, &ev);
            const int x = ev.xmotion.x_root, y = ev.xmotion.y_root;
            rt::report(*this, rt::Input(rt::InputKind::pointer_at, x, y));
            break;
        }
        default:
            break;
    }
}

void SaverWindow::focus(bool gained) {
    // The program hears of changes only.
    if (gained == focused_) return;
    focused_ = gained;
    rt::report(*this, rt::Input(gained ? rt::InputKind::focus_gained : rt::InputKind::focus_lost));
}

// Another client unmapped the saver's window (a framed window is the user's
// and the window manager's to minimise).
void SaverWindow::unmapped() {
    if (!is_saver() || !shown_) return;
    // X takes the focus from an unmapped window.
    focus(false);
    unmapped_ = true;
    keyboard_held_ = false;   // a grab ends when its window is unmapped
}

void SaverWindow::mapped() {
    if (!shown_) return;
    if (!mapped_once_) {
        mapped_once_ = first_map_pending_ = true;
        return;
    }
    if (!mapping_again_) return;
    mapping_again_ = false;
    // Unmapping gave the focus back to the root window; no window manager
    // returns it to a window without a frame.
    XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
    if (keyboard_wanted_) take_keyboard();
}

void SaverWindow::draw_changes() {
    if (unmapped_) {
        const std::optional<rt::Counts> tick = next_tick();
        if (!tick || mapped_again_before_ != tick) {
            mapped_again_before_ = tick;
            unmapped_ = false;
            mapping_again_ = true;
            XMapRaised(display_, window_);
        }
    }
    if (keyboard_wanted_ && !keyboard_held_ && !unmapped_ && !mapping_again_) {
        const std::optional<rt::Counts> tick = next_tick();
        if (!tick || keyboard_tried_before_ != tick) {
            keyboard_tried_before_ = tick;
            take_keyboard();
        }
    }
    if (!shown_) {
        scene_.take_changes();   // the first expose paints everything
        return;
    }
    scene_.draw_changes(*blitter_);
    if (first_map_pending_) {
        first_map_pending_ = false;
        first_mapped();
    }
}

void SaverWindow::follow_screen(PixelRect screen) {
    screen_ = screen;
    if (!own_ && layout().state == rt::WindowState::maximized)
        XMoveResizeWindow(display_, window_, screen.x, screen.y, unsigned(screen.w), unsigned(screen.h));
}

}  // namespace kestro::x11
