// SPDX-License-Identifier: MIT
#include "runtime/sim/sim_window.h"

#include "runtime/common/assets.h"

namespace kestro::sim {

// Each element's picture is decoded from its layout entry, with the element's label passed along.
// The screen size is stored so that geometry() can lay the window out over the whole simulated
// screen.
SimWindow::SimWindow(rt::EventLoop& loop, const rt::WindowLayout& layout, rt::EventSink& sink,
                     rt::ScreenSize screen)
    : rt::LoadedWindow(loop, layout, sink,
                       [](const rt::ElementLayout& e) { return rt::decode_picture(e.picture, e.label()); }),
      screen_(screen) {}

// No frame.
rt::Geometry SimWindow::geometry() const { return laid_out_geometry({0, 0, screen_.width, screen_.height}); }

}  // namespace kestro::sim
