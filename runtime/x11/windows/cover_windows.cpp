// SPDX-License-Identifier: MIT
#include "runtime/x11/windows/cover_windows.h"

#include <algorithm>

namespace kestro::x11 {

CoverWindows::~CoverWindows() {
    for (::Window w : windows_) XDestroyWindow(display_, w);
}

void CoverWindows::cover(const std::vector<rt::PixelRect>& areas) {
    while (windows_.size() > areas.size()) {
        XDestroyWindow(display_, windows_.back());
        windows_.pop_back();
    }
    for (std::size_t i = 0; i < areas.size(); ++i) {
        const rt::PixelRect& a = areas[i];
        if (i == windows_.size()) {
            const int screen = DefaultScreen(display_);
            XSetWindowAttributes attrs{};
            attrs.background_pixel = BlackPixel(display_, screen);
            attrs.override_redirect = True;
            attrs.event_mask = KeyPressMask | ButtonPressMask | PointerMotionMask;
            attrs.cursor = saver_.pointer();   // None: the usual arrow
            const ::Window w = XCreateWindow(display_, RootWindow(display_, screen), a.x, a.y, unsigned(a.w),
                                             unsigned(a.h), 0, CopyFromParent, InputOutput, CopyFromParent,
                                             CWBackPixel | CWOverrideRedirect | CWEventMask | CWCursor, &attrs);
            windows_.push_back(w);
            XMapRaised(display_, w);
        } else {
            XMoveResizeWindow(display_, windows_[i], a.x, a.y, unsigned(a.w), unsigned(a.h));
            XRaiseWindow(display_, windows_[i]);
        }
    }
}

bool CoverWindows::handle(XEvent& event) {
    if (std::find(windows_.begin(), windows_.end(), event.xany.window) == windows_.end()) return false;
    saver_.input_from_cover(event);
    return true;
}

}  // namespace kestro::x11
