// A loaded window of the FLTK binding: the layout's sprites with one picture
// object each (decoded here, once), its timers, and the native window built from
// the layout but not yet shown.
//
// Limits: sprites are drawn beneath every widget; widgets keep the layout's
// stacking order, so FLTK's Tab order follows stacking rather than the layout's
// tab indices (the program's one dialog has a single control that takes the focus).
#pragma once

#include <memory>
#include <vector>

#include "runtime/fltk/fltk_picture.h"
#include "runtime/fltk/layout_window.h"
#include "runtime/fltk/sprite_scene.h"
#include "runtime/common/layout_loading.h"
#include "runtime/runtime.h"

namespace kestro::fltk {

class FltkPlatform;

class FltkWindow final : public rt::Window {
public:
    // `screen` is the whole screen in pixels. Closing the window through the
    // window manager leaves no window, so it ends the program.
    FltkWindow(FltkPlatform& platform, const rt::WindowLayout& layout, rt::EventSink& sink, PixelRect screen,
               double now);
    ~FltkWindow() override;

    rt::Sprite& sprite(std::size_t element) override;
    rt::Geometry geometry() const override;

    const rt::WindowLayout& layout() const { return layout_; }
    rt::EventSink& sink() { return sink_; }
    const rt::EventSink& sink() const { return sink_; }
    LayoutWindow& native() { return *native_; }
    SpriteScene& scene() { return scene_; }
    // The icon and pointer pictures of the layout, for the platform to apply
    // once the window is shown; null when the layout has none.
    Fl_RGB_Image* icon() const;
    Fl_RGB_Image* pointer() const;

    // Runs the ticks due by `now` (those that fell due together count once).
    void run_due_ticks(double now);
    // The next tick; infinity without timers.
    double next_tick() const;
    // Marks what changed since the last call for redrawing.
    void damage_changes();

private:
    void build_widgets();
    Fl_Widget* make_widget(const rt::ElementLayout& e, std::size_t n);

    FltkPlatform& platform_;
    rt::WindowLayout layout_;
    rt::EventSink& sink_;
    PixelRect screen_;
    std::vector<rt::Sprite> sprites_;   // one per element; only sprites are used
    rt::TickSchedule<double> ticks_;   // seconds
    std::unique_ptr<OwnedImage> icon_, pointer_;
    SpriteScene scene_;
    std::unique_ptr<LayoutWindow> native_;
};

}  // namespace kestro::fltk
