// SPDX-License-Identifier: MIT
// A loaded window of the X11 binding: the common core (layout, sink, sprites,
// timers) and the one thing the platform asks of every kind of native window
// behind it. There are three kinds:
//   SaverWindow (windows/saver_window.h): a layout without widgets in a window
//     of its own, plain Xlib: the saver, or a framed preview of it;
//   HostedWindow (hack/hosted_window.h): the saver drawn into a window another
//     program lent (the hack's);
//   DialogWindow (dialog/dialog_window.h): a layout with widgets, drawn by
//     FLTK, which is loaded for it only.
#pragma once

#include <X11/Xlib.h>

#include "runtime/common/loaded_window.h"
#include "runtime/common/pixels.h"
#include "runtime/runtime.h"

namespace kestro::x11 {

using rt::PixelRect;

class X11Window : public rt::LoadedWindow {
public:
    // Sprites' pictures are decoded as the window is loaded.
    X11Window(rt::EventLoop& loop, const rt::WindowLayout& layout, rt::EventSink& sink);

    // Closing the window through the window manager ends the program, so a
    // loaded window is always open.
    bool open() const override { return true; }

    // Shows the native window.
    virtual void show() = 0;
    // Whether it still shows: a modal show lasts as long.
    virtual bool shown() const = 0;
    // Handles an X event if it is addressed to one of the window's own X
    // windows; false when it is not.
    virtual bool handle(XEvent& event) = 0;
    // Once a pass, after the scripts ran: draws what changed since the last
    // call, with whatever upkeep the native window needs.
    virtual void draw_changes() = 0;
};

}  // namespace kestro::x11
