// SPDX-License-Identifier: MIT
// The saver window of the Wayland binding: the common core (layout, sink,
// sprites, timers) and its scene, drawn by whichever output surface shows
// the saver (wayland_platform.h decides which).
//
// Limits: sprites only. The options dialog's labels and button are the X11
// binding's (kestro /c runs on X11, through Xwayland on a Wayland desktop).
#pragma once

#include "runtime/common/loaded_window.h"
#include "runtime/common/sprite_scene.h"
#include "runtime/wayland/shm_blitter.h"
#include "runtime/wayland/surface_scale.h"

namespace kestro::wl {

class WaylandWindow final : public rt::LoadedWindow {
public:
    WaylandWindow(rt::EventLoop& loop, const rt::WindowLayout& layout, rt::EventSink& sink, Size screen);

    // A maximized window is the screen, in program pixels, as large as it is now.
    rt::Geometry geometry() const override;
    // Nothing but the program's end closes it.
    bool open() const override { return true; }

    // The saver's output changed size or scale, or another output became the primary.
    void set_screen(Size screen) { screen_ = screen; }
    rt::SpriteScene& scene() { return scene_; }
    ShmBlitter& blitter() { return blitter_; }

private:
    Size screen_;
    rt::SpriteScene scene_;
    ShmBlitter blitter_;
};

}  // namespace kestro::wl
