// SPDX-License-Identifier: MIT
// A loaded window of the FLTK binding: the common core (layout, sink, sprites,
// timers) with FLTK pictures, and the native window built from the layout but
// not yet shown.
//
// A saver may also be shown in a normal window of its own instead of the way
// its layout says (OwnWindow): framed, titled, resizable, without the blank
// pointer, and deaf to input, as a windowed preview on any desktop.
//
// Limits: sprites are drawn beneath every widget; widgets keep the layout's
// stacking order, so FLTK's Tab order follows stacking rather than the layout's
// tab indices (the program's one dialog has a single control that takes the focus).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/common/loaded_window.h"
#include "runtime/common/pixels.h"
#include "runtime/common/sprite_scene.h"
#include "runtime/x11/windows/fltk_picture.h"
#include "runtime/x11/windows/layout_window.h"
#include "runtime/x11/windows/own_window.h"
#include "runtime/runtime.h"

namespace kestro::fltk {

using rt::PixelRect;
using rt::to_pixels;

class FltkPlatform;

class FltkWindow final : public rt::LoadedWindow {
public:
    // `screen` is the saver's screen in device pixels, on the root window: the
    // primary monitor, or the window another program lent. `scale`: device
    // pixels per logical pixel (blitter.h); the program's sizes are logical,
    // and everything is drawn that many times larger.
    // Closing the window through the window manager ends the program, so a
    // loaded window is always open.
    FltkWindow(FltkPlatform& platform, rt::EventLoop& loop, const rt::WindowLayout& layout, rt::EventSink& sink,
               PixelRect screen, int scale, std::optional<OwnWindow> own = std::nullopt);

    // In logical pixels: a maximized window's geometry is the screen; an own
    // window's is its inside, from its own corner, as large as it is now.
    rt::Geometry geometry() const override;
    bool open() const override { return true; }

    // The screen changed size (the window another program lent as the screen
    // was resized).
    void set_screen(PixelRect screen) { screen_ = screen; }
    // The saver's monitor changed: a maximized window moves onto it and takes its size.
    void follow_screen(PixelRect screen);
    bool own_window() const { return own_; }
    int scale() const { return scale_; }

    LayoutWindow& native() { return *native_; }
    rt::SpriteScene& scene() { return scene_; }
    // The icon and pointer pictures of the layout, for the platform to apply
    // once the window is shown; null when the layout has none.
    Fl_RGB_Image* icon() const;
    Fl_RGB_Image* pointer() const;

    // Draws what changed since the last call.
    void draw_changes() { native_->draw_changes(); }
    // Maps the native window again if another client unmapped it, at most once
    // per tick of the window's timers (every time, for a window without one).
    void map_again_if_unmapped();
    // Tries again to take the keyboard that the window should hold, at most
    // once per tick of its timers.
    void take_keyboard_if_wanted();

private:
    void build_widgets();
    Fl_Widget* make_widget(const rt::ElementLayout& e, std::size_t n);

    FltkPlatform& platform_;
    PixelRect screen_;
    int scale_;
    bool own_;
    std::unique_ptr<OwnedImage> icon_, pointer_;
    rt::SpriteScene scene_;
    std::unique_ptr<LayoutWindow> native_;
    // next_tick() when the window was last mapped again: a tick has run since
    // only once it differs.
    std::optional<rt::Counts> mapped_again_before_;
    std::optional<rt::Counts> keyboard_tried_before_;   // the same, for the keyboard
};

}  // namespace kestro::fltk
