// SPDX-License-Identifier: MIT
#include "runtime/x11/x11_window.h"

#include "runtime/common/assets.h"

namespace kestro::x11 {

X11Window::X11Window(rt::EventLoop& loop, const rt::WindowLayout& layout, rt::EventSink& sink)
    : rt::LoadedWindow(loop, layout, sink,
                       [](const rt::ElementLayout& e) { return rt::decode_picture(e.picture, e.label()); }) {}

}  // namespace kestro::x11
