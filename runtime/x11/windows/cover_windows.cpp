// SPDX-License-Identifier: MIT
#include "runtime/x11/windows/cover_windows.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>

namespace kestro::fltk {

class CoverWindow final : public Fl_Window {
public:
    CoverWindow(const rt::PixelRect& area, LayoutWindow& saver)
        : Fl_Window(area.x, area.y, area.w, area.h), saver_(saver) {
        end();
        box(FL_FLAT_BOX);
        color(FL_BLACK);
        set_override();
    }

    // Input goes to the saver; the event is taken either way, so FLTK does
    // nothing of its own with it (it raises a clicked window it was not given to).
    int handle(int event) override {
        if (input_without_handler(event) && event != FL_SHORTCUT) return 1;
        switch (event) {
            case FL_SHORTCUT:   // a key FLTK had no focused widget for (layout_window.h)
            case FL_KEYBOARD:
            case FL_PUSH:
            case FL_MOVE:
            case FL_DRAG:
                saver_.input_from_cover(event);
                return 1;
            case FL_FOCUS:
                return 0;   // never the keyboard's window
            default:
                return Fl_Window::handle(event);
        }
    }

private:
    LayoutWindow& saver_;
};

CoverWindows::CoverWindows(LayoutWindow& saver, Fl_RGB_Image* pointer) : saver_(saver), pointer_(pointer) {}

CoverWindows::~CoverWindows() = default;

void CoverWindows::cover(const std::vector<rt::PixelRect>& areas) {
    while (windows_.size() > areas.size()) windows_.pop_back();   // hides and destroys it
    for (std::size_t i = 0; i < areas.size(); ++i) {
        const rt::PixelRect& a = areas[i];
        if (i == windows_.size()) {
            Fl_Group::current(nullptr);   // a window of its own, in no group
            windows_.push_back(std::make_unique<CoverWindow>(a, saver_));
            windows_.back()->show();
            if (pointer_) windows_.back()->cursor(pointer_, 0, 0);
        } else {
            windows_[i]->resize(a.x, a.y, a.w, a.h);
        }
        XRaiseWindow(fl_display, fl_xid(windows_[i].get()));
    }
}

}  // namespace kestro::fltk
