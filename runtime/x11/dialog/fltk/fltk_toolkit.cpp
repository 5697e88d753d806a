// SPDX-License-Identifier: MIT
// The options dialog's toolkit module: FLTK on the binding's X connection
// (toolkit.h). The binding loads it for a layout with widgets only.
//
// Limits: sprites are drawn beneath every widget; widgets keep the layout's
// stacking order, so FLTK's Tab order follows stacking rather than the layout's
// tab indices (the program's one dialog has a single control that takes the focus).
#include <FL/Fl.H>
#include <FL/x.H>

#include <cstdlib>
#include <vector>

#include "runtime/x11/dialog/fltk/dialog_widgets.h"
#include "runtime/x11/dialog/fltk/fltk_picture.h"
#include "runtime/x11/dialog/fltk/layout_window.h"
#include "runtime/x11/dialog/toolkit.h"

namespace kestro::x11 {
namespace {

constexpr double kForever = 1e20;   // what Fl::wait takes as "no time limit"

void say_nothing(const char*, ...) {}
[[noreturn]] void end_quietly(const char*, ...) { std::_Exit(1); }

void style_text(Fl_Widget& w, const rt::ElementLayout& e, int scale) {
    const FontChoice font = to_fl_font(e.font);
    w.labelfont(font.face);
    w.labelsize(font.size * scale);
    w.labelcolor(to_fl_color(e.fore));
    w.color(to_fl_color(e.back));
}

class FltkDialog final : public NativeDialog {
public:
    FltkDialog(rt::LoadedWindow& window, rt::SpriteScene& scene, rt::PixelRect area, int scale, const rt::Pixels* icon,
               CloseRequest close, void* close_data)
        : window_(window), scale_(scale), close_(close), close_data_(close_data) {
        const rt::WindowLayout& l = window.layout();
        if (icon) icon_ = std::make_unique<OwnedImage>(*icon);
        native_ = std::make_unique<LayoutWindow>(area.x, area.y, area.w, area.h, scale, window, scene);
        native_->color(to_fl_color(l.back));
        if (!l.border_and_title) native_->set_override();   // no frame, placed exactly, above managed windows
        if (!l.title.empty()) native_->copy_label(l.title.c_str());
        native_->xclass("kestro");   // the program's name for window managers, not FLTK's
        native_->callback([](Fl_Widget*, void* self) {
            // Escape reaches a window's callback as a close request too; it is no close.
            if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) return;
            auto& d = *static_cast<FltkDialog*>(self);
            d.close_(d.close_data_);
        }, this);
        build_widgets();
        native_->end();
    }

    void show() override {
        if (icon_) native_->icon(icon_->image.get());
        native_->show();
        // Focus as showing a window on the desktop gives it; without a window
        // manager nobody else would.
        native_->wait_for_expose();
        XSetInputFocus(fl_display, fl_xid(native_.get()), RevertToParent, CurrentTime);
    }
    bool shown() const override { return native_->shown(); }
    void draw_changes() override { native_->draw_changes(); }

private:
    // Widgets are made first and placed afterwards, bottom-most first (FLTK
    // draws its children in order), so a frame exists before the elements it contains.
    void build_widgets() {
        Fl_Group::current(nullptr);   // nothing adds itself to a group while being made
        const auto& elements = window_.layout().elements;
        std::vector<Fl_Widget*> widgets(elements.size(), nullptr);
        for (std::size_t n = 0; n < elements.size(); ++n) widgets[n] = make_widget(elements[n], n);
        for (std::size_t n = elements.size(); n-- > 0;) {
            if (!widgets[n]) continue;
            Fl_Group* parent = native_.get();
            if (const auto frame = window_.container_of(n)) {
                parent = widgets[*frame]->as_group();
                widgets[n]->position(widgets[n]->x() + parent->x(), widgets[n]->y() + parent->y());
            }
            parent->add(widgets[n]);
        }
    }

    Fl_Widget* make_widget(const rt::ElementLayout& e, std::size_t n) {
        const rt::PixelRect r = rt::scaled(rt::element_rect(e), scale_);
        Fl_Widget* w = nullptr;
        switch (e.kind) {
            case rt::ElementKind::push_button:
                w = new PushButton(r.x, r.y, r.w, r.h, nullptr);
                w->copy_label(e.text.c_str());
                w->labelsize(kDefaultFontSize * scale_);
                w->callback([](Fl_Widget* button, void* index) {
                    rt::call_handler(static_cast<LayoutWindow*>(button->window())->sink(),
                                     rt::Input::clicked(reinterpret_cast<std::size_t>(index)));
                }, reinterpret_cast<void*>(n));
                break;
            case rt::ElementKind::frame:
                w = new CaptionFrame(r.x, r.y, r.w, r.h, e.text, scale_);
                static_cast<CaptionFrame*>(w)->end();
                style_text(*w, e, scale_);
                break;
            case rt::ElementKind::label:
                w = new WrappedLabel(r.x, r.y, r.w, r.h, e.text);
                style_text(*w, e, scale_);
                break;
            case rt::ElementKind::sprite:
            case rt::ElementKind::timer:
                return nullptr;   // sprites are drawn by the scene; timers are not drawn
        }
        if (!e.visible) w->hide();
        return w;
    }

    rt::LoadedWindow& window_;
    const int scale_;
    CloseRequest close_;
    void* close_data_;
    std::unique_ptr<OwnedImage> icon_;
    std::unique_ptr<LayoutWindow> native_;
};

class FltkToolkit final : public Toolkit {
public:
    FltkToolkit(Display* display, OtherEvent other_event, void* data) {
        // The program reports nothing of its own; what FLTK would print, or
        // end with through exit(), is kept quiet. The display and its
        // connection are x_errors.h's to report.
        Fl::warning = say_nothing;
        Fl::error = say_nothing;
        Fl::fatal = end_quietly;
        other_event_ = other_event;
        other_data_ = data;
        fl_open_display(display);
        Fl::add_system_handler(&FltkToolkit::on_x_event, nullptr);
    }

    std::unique_ptr<NativeDialog> make(rt::LoadedWindow& window, rt::SpriteScene& scene, rt::PixelRect area, int scale,
                                       const rt::Pixels* icon, CloseRequest close, void* close_data) override {
        return std::make_unique<FltkDialog>(window, scene, area, scale, icon, close, close_data);
    }

    void check() override {
        // XQLength reads the count without taking the display's lock.
        if (XQLength(fl_display)) Fl::check();
    }

    // Fl::wait truncates to whole microseconds; one more keeps it from waking
    // a hair early and going round for nothing.
    void wait(double seconds) override { Fl::wait(seconds < 0 ? kForever : seconds + 1e-6); }

private:
    // Called by FLTK with every X event before it handles it; 1: handled here.
    static int on_x_event(void* event, void*) {
        return other_event_(*static_cast<XEvent*>(event), other_data_) ? 1 : 0;
    }

    static inline OtherEvent other_event_ = nullptr;
    static inline void* other_data_ = nullptr;
};

}  // namespace
}  // namespace kestro::x11

extern "C" __attribute__((visibility("default"))) kestro::x11::Toolkit* kestro_dialog_toolkit(
    Display* display, kestro::x11::OtherEvent other_event, void* data) {
    static kestro::x11::FltkToolkit toolkit(display, other_event, data);
    return &toolkit;
}
