// SPDX-License-Identifier: MIT
#include "runtime/sim/sim_window.h"

namespace kestro::sim {

SimWindow::SimWindow(rt::EventLoop& loop, const rt::WindowLayout& layout, rt::EventSink& sink,
                     rt::ScreenSize screen)
    : rt::LoadedWindow(loop, layout, sink,
                       [](const rt::ElementLayout& e) {
                           return std::make_shared<SimPicture>(rt::decode_asset(e.picture), e.label());
                       }),
      screen_(screen) {}

rt::Geometry SimWindow::geometry() const {
    // No frame: a maximized window is the screen, a normal one its working area.
    if (layout().state == rt::WindowState::maximized) return {0, 0, screen_.width, screen_.height};
    return {layout().left, layout().top, layout().width, layout().height};
}

}  // namespace kestro::sim
