// SPDX-License-Identifier: MIT
#include "runtime/x11/dialog/dialog_window.h"

#include <algorithm>

namespace kestro::x11 {

DialogWindow::DialogWindow(Toolkit& toolkit, rt::EventLoop& loop, const rt::WindowLayout& layout,
                           rt::EventSink& sink, PixelRect screen, int scale, CloseRequest closed, void* closed_data)
    : X11Window(loop, layout, sink), screen_(screen), scale_(scale),
      scene_(sprites(), sprite_elements(), layout.back) {
    if (!layout.icon.empty()) icon_ = std::make_unique<rt::Pixels>(rt::decode_asset(layout.icon));
    native_ = toolkit.make(*this, scene_, device_area(screen_, scale_), scale_, icon_.get(), closed, closed_data);
}

DialogWindow::~DialogWindow() = default;

rt::Geometry DialogWindow::geometry() const {
    // The window manager's frame is not known before showing. The screen's
    // corner is the program's origin, wherever its monitor lies on the X screen.
    return laid_out_geometry({0, 0, rt::to_twips(screen_.w / scale_), rt::to_twips(screen_.h / scale_)});
}

bool DialogWindow::has_widgets(const rt::WindowLayout& layout) {
    return std::any_of(layout.elements.begin(), layout.elements.end(), [](const rt::ElementLayout& e) {
        return e.kind == rt::ElementKind::push_button || e.kind == rt::ElementKind::label ||
               e.kind == rt::ElementKind::frame;
    });
}

}  // namespace kestro::x11
