// SPDX-License-Identifier: MIT
// A window of the simulated binding: the loaded window's core, with a picture
// object per sprite that keeps its pixels (previews draw from them), and no
// native window at all.
#pragma once

#include "runtime/common/assets.h"
#include "runtime/common/loaded_window.h"
#include "runtime/runtime.h"

namespace kestro::sim {

class SimPicture final : public rt::Picture {
public:
    SimPicture(rt::Pixels pixels, std::string origin)
        : rt::Picture(pixels.width, pixels.height, std::move(origin)), pixels_(std::move(pixels)) {}
    const rt::Pixels& pixels() const { return pixels_; }

private:
    rt::Pixels pixels_;
};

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
