// SPDX-License-Identifier: MIT
// A window of the simulated binding: the loaded window's core, with pictures
// that keep their pixels (previews draw from them), and no native window at all.
#pragma once

#include "runtime/common/loaded_window.h"
#include "runtime/runtime.h"

namespace kestro::sim {

class SimWindow final : public rt::LoadedWindow {
public:
    SimWindow(rt::EventLoop& loop, const rt::WindowLayout& layout, rt::EventSink& sink, rt::ScreenSize screen);

    rt::Geometry geometry() const override;
    bool open() const override { return true; }   // nothing closes a simulated window
    bool shown = false;

private:
    rt::ScreenSize screen_;
};

}  // namespace kestro::sim
