// SPDX-License-Identifier: MIT
// Black windows over every part of the other monitors that the primary one,
// which the saver window covers, does not show (runtime/common/covers.h), so
// no monitor keeps showing the desktop while it runs, and none hides the saver.
//
// A cover is a top-most popup that is never activated (WS_EX_NOACTIVATE, and
// a click asks for no activation either), so it takes neither the focus nor
// the foreground from the saver, and the saver hears of no focus change. It
// shows the saver's pointer, and hands its key presses, clicks and pointer
// moves to the saver window, which counts them as its own.
//
// Limits: keys reach a cover only in the moment before the saver is
// activated; afterwards they go to the saver, which has the focus.
#pragma once

#include <windows.h>

#include <vector>

#include "runtime/common/covers.h"
#include "runtime/common/pixels.h"

namespace kestro::win32 {

class Win32Window;

class CoverWindows {
public:
    // `pointer`: the saver's pointer, or null for the usual arrow.
    CoverWindows(HINSTANCE instance, Win32Window& saver, HCURSOR pointer);
    ~CoverWindows();
    CoverWindows(const CoverWindows&) = delete;
    CoverWindows& operator=(const CoverWindows&) = delete;

    // Covers what these monitors (screen pixels, the primary first) show
    // beside the primary one, reusing the covers already shown and destroying
    // those left over.
    void follow(const std::vector<rt::PixelRect>& monitors);

private:
    static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT handle(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

    HINSTANCE instance_;
    Win32Window& saver_;
    HCURSOR pointer_;
    rt::Covers<HWND> covers_;
};

}  // namespace kestro::win32
