// SPDX-License-Identifier: MIT
#include "runtime/x11/dialog/dialog_widgets.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <vector>

#include "runtime/common/pixels.h"

namespace kestro::fltk {
namespace {

// Lines of `text` no wider than `width` at the current font, broken at blanks;
// a word wider than the line stands alone on its line.
std::vector<std::string> wrap(const std::string& text, int width) {
    // Each word is tried on the current line; when the joined text is wider than `width`, the line
    // is closed and the word starts the next one.
    std::vector<std::string> lines;
    std::string line;
    std::size_t at = 0;
    while (at < text.size()) {
        // With no blank left, find gives npos, and min clamps it so the last word runs to the
        // text's end.
        const std::size_t end = std::min(text.find(' ', at), text.size());
        const std::string word = text.substr(at, end - at);
        const std::string longer = line.empty() ? word : line + " " + word;
        // An empty line takes the word whatever its width, so an overlong word stands alone and
        // the loop always advances.
        if (!line.empty() && fl_width(longer.c_str()) > width) {
            lines.push_back(line);
            line = word;
        } else {
            line = longer;
        }
        // Steps past the blank; two blanks in a row give an empty word, joined as an extra space.
        at = end + 1;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

}  // namespace

Fl_Color to_fl_color(rt::Color c) { return fl_rgb_color(c.r, c.g, c.b); }

FontChoice to_fl_font(const rt::Font& font) {
    int face = FL_HELVETICA;
    if (font.italic) face += FL_ITALIC;
    if (font.weight >= 600) face += FL_BOLD;
    // Zero or negative points fall back to kDefaultFontSize.
    const Fl_Fontsize size = font.points > 0 ? Fl_Fontsize(rt::points_to_pixels(font.points)) : kDefaultFontSize;
    return {Fl_Font(face), size};
}

int PushButton::handle(int event) {
    // Enter activates only the focused button; everything else, clicks and Space included, goes to
    // Fl_Button.
    if (event == FL_KEYBOARD && Fl::focus() == this &&
        (Fl::event_key() == FL_Enter || Fl::event_key() == FL_KP_Enter)) {
        do_callback();
        return 1;
    }
    return Fl_Button::handle(event);
}

void CaptionFrame::draw() {
    fl_font(labelfont(), labelsize());
    const int text_h = fl_height();
    // The etched line runs through the middle of the caption's height, so the caption straddles
    // the top edge.
    const int line_y = y() + text_h / 2;
    fl_rectf(x(), y(), w(), h(), color());
    fl_draw_box(FL_ENGRAVED_FRAME, x(), line_y, w(), h() - (line_y - y()), color());
    if (!caption_.empty()) {
        const int text_x = x() + 8 * scale_, text_w = int(fl_width(caption_.c_str())) + 4 * scale_;
        // A background-coloured gap starting 8*scale in and 4*scale wider than the text hides the
        // line behind the caption.
        fl_rectf(text_x, y(), text_w, text_h, color());
        fl_color(labelcolor());
        fl_draw(caption_.c_str(), text_x + 2 * scale_, y() + text_h - fl_descent());
    }
    draw_children();
}

void WrappedLabel::draw() {
    fl_rectf(x(), y(), w(), h(), color());
    // The clip keeps an overlong word inside the box.
    fl_push_clip(x(), y(), w(), h());
    fl_font(labelfont(), labelsize());
    fl_color(labelcolor());
    const int line_h = fl_height();
    int baseline = y() + line_h - fl_descent();
    for (const std::string& line : wrap(text_, w())) {
        // Stops at the first line whose descent would pass the bottom.
        if (baseline + fl_descent() > y() + h()) break;
        fl_draw(line.c_str(), x(), baseline);
        baseline += line_h;
    }
    fl_pop_clip();
}

}  // namespace kestro::fltk
