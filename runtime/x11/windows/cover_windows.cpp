// SPDX-License-Identifier: MIT
#include "runtime/x11/windows/cover_windows.h"

#include <algorithm>

namespace kestro::x11 {

CoverWindows::~CoverWindows() {
    // Every cover still shown is destroyed with this object, so the display must still be open
    // then.
    for (::Window w : covers_.shown()) XDestroyWindow(display_, w);
}

void CoverWindows::follow(const std::vector<rt::PixelRect>& monitors) {
    // The callbacks make a cover for a new area, move and raise a reused one onto its area, and
    // destroy one left over.
    covers_.follow(
        monitors,
        [this](const rt::PixelRect& a) -> std::optional<::Window> {
            const int screen = DefaultScreen(display_);
            XSetWindowAttributes attrs{};
            attrs.background_pixel = BlackPixel(display_, screen);
            attrs.override_redirect = True;
            // Only the input the saver counts is selected; handle() passes it on.
            attrs.event_mask = KeyPressMask | ButtonPressMask | PointerMotionMask;
            attrs.cursor = saver_.pointer();   // None: the usual arrow
            // Placed on the root window at its area's pixels, without a border.
            const ::Window w = XCreateWindow(display_, RootWindow(display_, screen), a.x, a.y, unsigned(a.w),
                                             unsigned(a.h), 0, CopyFromParent, InputOutput, CopyFromParent,
                                             CWBackPixel | CWOverrideRedirect | CWEventMask | CWCursor, &attrs);
            XMapRaised(display_, w);
            return w;
        },
        [this](::Window w, const rt::PixelRect& a) {
            XMoveResizeWindow(display_, w, a.x, a.y, unsigned(a.w), unsigned(a.h));
            XRaiseWindow(display_, w);
        },
        [this](::Window w) { XDestroyWindow(display_, w); });
}

bool CoverWindows::handle(XEvent& event) {
    const std::vector<::Window>& covers = covers_.shown();
    // An event on any other window is left to other handlers.
    if (std::find(covers.begin(), covers.end(), event.xany.window) == covers.end()) return false;
    saver_.input_from_cover(event);
    return true;
}

}  // namespace kestro::x11
