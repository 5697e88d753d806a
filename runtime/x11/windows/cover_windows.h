// SPDX-License-Identifier: MIT
// Black windows over every part of the other monitors that the saver window's
// monitor does not show (runtime/common/cover_areas.h), so no monitor keeps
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

#include <FL/Fl_RGB_Image.H>

#include <memory>
#include <vector>

#include "runtime/common/pixels.h"
#include "runtime/x11/windows/layout_window.h"

namespace kestro::fltk {

class CoverWindow;

class CoverWindows {
public:
    // `pointer`: the saver's pointer picture; null: the usual arrow.
    CoverWindows(LayoutWindow& saver, Fl_RGB_Image* pointer);
    ~CoverWindows();
    CoverWindows(const CoverWindows&) = delete;
    CoverWindows& operator=(const CoverWindows&) = delete;

    // Shows one cover on each of these areas, reusing the covers already
    // shown and hiding those left over.
    void cover(const std::vector<rt::PixelRect>& areas);

private:
    LayoutWindow& saver_;
    Fl_RGB_Image* pointer_;
    std::vector<std::unique_ptr<CoverWindow>> windows_;
};

}  // namespace kestro::fltk
