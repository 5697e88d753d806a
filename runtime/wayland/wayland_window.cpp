// SPDX-License-Identifier: MIT
#include "runtime/wayland/wayland_window.h"

#include "runtime/common/assets.h"
#include "runtime/common/pixels.h"

namespace kestro::wl {
namespace {

// The binding draws sprites and nothing else.
void refuse_widgets(const rt::WindowLayout& layout) {
    // The loop runs after the base has loaded every element. A sprite or a timer passes; any other
    // kind is a program fault that names the element's label and the window's name.
    for (const rt::ElementLayout& e : layout.elements)
        if (e.kind != rt::ElementKind::sprite && e.kind != rt::ElementKind::timer)
            rt::program_fault("the Wayland binding shows no " + e.label() + " of " + layout.name);
}

}  // namespace

// Each element's picture is decoded under its own label. The scene is built from the loaded
// sprites and the layout's background.
WaylandWindow::WaylandWindow(rt::EventLoop& loop, const rt::WindowLayout& layout, rt::EventSink& sink, Size screen)
    : rt::LoadedWindow(loop, layout, sink,
                       [](const rt::ElementLayout& e) { return rt::decode_picture(e.picture, e.label()); }),
      screen_(screen), scene_(sprites(), sprite_elements(), layout.back) {
    // Members are initialised before this body runs, so the check happens only after pictures are
    // decoded and the scene is built.
    refuse_widgets(layout);
}

rt::Geometry WaylandWindow::geometry() const {
    // The window covers the screen from the origin, with the program-pixel size converted to
    // twips.
    return laid_out_geometry({0, 0, rt::to_twips(screen_.w), rt::to_twips(screen_.h)});
}

}  // namespace kestro::wl
