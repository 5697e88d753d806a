// SPDX-License-Identifier: MIT
// A loaded window with widgets (the options dialog): the common core here, its
// native window and widgets in the toolkit module (toolkit.h), loaded with it.
// Closing it through the window manager ends the program.
#pragma once

#include <memory>

#include "runtime/common/sprite_scene.h"
#include "runtime/x11/dialog/toolkit.h"
#include "runtime/x11/x11_window.h"

namespace kestro::x11 {

class DialogWindow final : public X11Window {
public:
    // `screen`: the monitor it goes on, in device pixels; `scale`: device
    // pixels per logical pixel. `closed` is called when the window manager
    // asks to close it.
    DialogWindow(Toolkit& toolkit, rt::EventLoop& loop, const rt::WindowLayout& layout, rt::EventSink& sink,
                 PixelRect screen, int scale, CloseRequest closed, void* closed_data);
    ~DialogWindow() override;

    rt::Geometry geometry() const override;
    void show() override { native_->show(); }
    bool shown() const override { return native_->shown(); }
    // The toolkit handles its own windows' events.
    bool handle(XEvent&) override { return false; }
    void draw_changes() override { native_->draw_changes(); }

    // Whether a layout is one for this kind of window.
    static bool has_widgets(const rt::WindowLayout& layout);

private:
    PixelRect screen_;
    int scale_;
    rt::SpriteScene scene_;
    std::unique_ptr<rt::Pixels> icon_;
    std::unique_ptr<NativeDialog> native_;
};

}  // namespace kestro::x11
