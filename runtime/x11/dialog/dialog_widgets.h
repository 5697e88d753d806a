// SPDX-License-Identifier: MIT
// The widgets that labels, frames and push buttons of a layout become. FLTK has
// no captioned group box and wraps label text without regard to whole lines,
// so those two are drawn here; the button adds activation by Enter to FLTK's
// Space, as a focused push button takes both.
#pragma once

#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Group.H>
#include <FL/Enumerations.H>

#include <string>

#include "runtime/runtime.h"

namespace kestro::fltk {

Fl_Color to_fl_color(rt::Color c);

// The size of the platform's default font, in pixels.
inline constexpr Fl_Fontsize kDefaultFontSize = 12;

// The face of a layout font: FLTK's sans serif (its stand-in for any face it
// lacks), italic and bold as asked; a size in points at 96 dots an inch, or the
// default size.
struct FontChoice {
    Fl_Font face;
    Fl_Fontsize size;
};
FontChoice to_fl_font(const rt::Font& font);

// A push button that a click, Space or Enter activates while it has the focus.
class PushButton final : public Fl_Button {
public:
    PushButton(int x, int y, int w, int h, const char* caption) : Fl_Button(x, y, w, h, caption) {}
    int handle(int event) override;
};

// A box drawn as an etched line with its caption set into the top edge.
class CaptionFrame final : public Fl_Group {
public:
    // The caption is not FLTK's label, which FLTK would draw outside the box.
    // `scale`: device pixels per logical pixel, for the caption's margins.
    CaptionFrame(int x, int y, int w, int h, std::string caption, int scale = 1)
        : Fl_Group(x, y, w, h), caption_(std::move(caption)), scale_(scale) {}
    void draw() override;

private:
    std::string caption_;
    int scale_;
};

// Text broken into lines at blanks to fit the width; only the lines that fit
// wholly into the height are shown, and nothing is drawn past the box's edges.
class WrappedLabel final : public Fl_Box {
public:
    WrappedLabel(int x, int y, int w, int h, std::string text) : Fl_Box(x, y, w, h), text_(std::move(text)) {}
    void draw() override;

private:
    std::string text_;
};

}  // namespace kestro::fltk
