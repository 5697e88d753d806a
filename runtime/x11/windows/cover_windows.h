// SPDX-License-Identifier: MIT
// Black windows over every part of the other monitors that the saver window's
// monitor does not show (runtime/common/covers.h), so no monitor keeps
// showing the desktop while the saver runs, and none hides the saver.
//
// Each cover is an override-redirect window (no frame, above managed windows)
// with the saver's blank pointer. It never takes the focus: nothing asks for
// it, and no window manager gives focus to a window it does not manage. Its
// key presses, clicks and pointer moves are handed to the saver window, which
// counts them as its own.
//
// Limits: a cover is raised when it is mapped or moved, not again afterwards,
// as the saver window is not either.
#pragma once

#include <X11/Xlib.h>

#include <vector>

#include "runtime/common/covers.h"
#include "runtime/common/pixels.h"
#include "runtime/x11/windows/saver_window.h"

namespace kestro::x11 {

class CoverWindows {
public:
    CoverWindows(Display* display, SaverWindow& saver) : display_(display), saver_(saver) {}
    ~CoverWindows();
    CoverWindows(const CoverWindows&) = delete;
    CoverWindows& operator=(const CoverWindows&) = delete;

    // Covers what these monitors (the primary first) show beside the primary
    // one, reusing the covers already shown and destroying those left over.
    void follow(const std::vector<rt::PixelRect>& monitors);
    // Hands input on a cover to the saver; false when the event is none of theirs.
    bool handle(XEvent& event);

private:
    Display* display_;
    SaverWindow& saver_;
    rt::Covers<::Window> covers_;
};

}  // namespace kestro::x11
