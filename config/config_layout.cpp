// SPDX-License-Identifier: MIT
#include "config/frm_config.h"

namespace kestro {
namespace {

constexpr rt::Color kBlack{0, 0, 0};
constexpr rt::Color kBlue{0, 0, 255};
constexpr rt::Color kDarkBlue{0, 0, 192};

// Sets the fields every element has. The caller sets the text, colours, font, container and
// picture.
rt::ElementLayout element(std::string name, rt::ElementKind kind, rt::Twips left, rt::Twips top,
                          rt::Twips width, rt::Twips height, int tab_index) {
    rt::ElementLayout e;
    e.name = std::move(name);
    e.kind = kind;
    e.left = left;
    e.top = top;
    e.width = width;
    e.height = height;
    e.tab_index = tab_index;
    return e;
}

}  // namespace

rt::WindowLayout config_layout() {
    rt::WindowLayout w;
    w.name = "frmConfig";
    w.title = "Kestrova Screen Saver";
    w.border_and_title = true;
    w.state = rt::WindowState::normal;
    w.left = 930;
    w.top = 1980;
    w.width = 3795;
    w.height = 3360;
    w.back = kBlack;
    w.icon = "kestro.ico";

    // Command1 is at tab index 0, and the labels and frame follow it from 1 to 3.
    auto command1 = element("Command1", rt::ElementKind::push_button, 1260, 1470, 1275, 435, 0);
    command1.text = "Okay";

    auto frame1 = element("Frame1", rt::ElementKind::frame, 120, 120, 3615, 2055, 1);
    frame1.text = "Kestrova Screen Saver Options";
    frame1.fore = kBlue;
    frame1.back = kBlack;

    auto label1 = element("Label1", rt::ElementKind::label, 360, 360, 2895, 855, 2);
    label1.text = "Sorry, NO OPTIONS at this time.";
    label1.fore = kBlue;
    label1.back = kBlack;
    label1.font = {"MS Sans Serif", 13.5f, true, 400, 0};
    // The container is named by its string, so renaming Frame1 means changing this too.
    label1.container = "Frame1";

    auto image1 = element("Image1", rt::ElementKind::sprite, 120, 2280, 825, 795, -1);
    image1.picture = "frames/Image3_10.bmp";

    auto label2 = element("Label2", rt::ElementKind::label, 960, 2280, 3375, 855, 3);
    label2.text =
        "Kestro Screen Saver 1.00. Copyright (c) 2026 the Kestro authors. "
        "Made with care for idle screens everywhere.";
    label2.fore = kDarkBlue;
    label2.back = kBlack;

    // FrmConfig looks up Command1 by name through element_at, so that name must stay.
    w.elements = {command1, frame1, label1, image1, label2};
    return w;
}

}  // namespace kestro
