// SPDX-License-Identifier: MIT
#include "runtime/x11/x11_window.h"

#include <FL/Fl.H>

#include "runtime/x11/dialog/dialog_widgets.h"
#include "runtime/x11/windows/fltk_picture.h"
#include "runtime/x11/x11_platform.h"

namespace kestro::fltk {
namespace {

void style_text(Fl_Widget& w, const rt::ElementLayout& e, int scale) {
    const FontChoice font = to_fl_font(e.font);
    w.labelfont(font.face);
    w.labelsize(font.size * scale);
    w.labelcolor(to_fl_color(e.fore));
    w.color(to_fl_color(e.back));
}

}  // namespace

FltkWindow::FltkWindow(FltkPlatform& platform, rt::EventLoop& loop, const rt::WindowLayout& layout,
                       rt::EventSink& sink, PixelRect screen, int scale, std::optional<OwnWindow> own)
    : rt::LoadedWindow(loop, layout, sink,
                       [](const rt::ElementLayout& e) { return rt::decode_picture(e.picture, e.label()); }),
      platform_(platform), screen_(screen), scale_(scale), own_(own.has_value()), scene_(sprites(), sprite_elements(), layout.back) {
    const rt::WindowLayout& l = this->layout();
    if (!l.icon.empty()) icon_ = std::make_unique<OwnedImage>(rt::decode_asset(l.icon));
    if (!l.pointer.empty() && !own_) pointer_ = std::make_unique<OwnedImage>(rt::decode_asset(l.pointer));

    const PixelRect area = own ? PixelRect{0, 0, own->width, own->height} : device_area(screen_, scale_);
    native_ = std::make_unique<LayoutWindow>(area.x, area.y, area.w, area.h, scale_, this->sink(), scene_);
    native_->color(to_fl_color(l.back));
    if (own) {
        native_->free_position();   // where the window manager puts it
        native_->resizable(native_.get());
        native_->copy_label(own->title.c_str());
        native_->xclass("kestro");   // the program's name for window managers, not FLTK's
        native_->take_no_input();
    } else {
        if (!l.border_and_title) native_->set_override();   // no frame, placed exactly, above managed windows
        if (!l.title.empty()) native_->copy_label(l.title.c_str());
    }
    native_->callback([](Fl_Widget*, void* data) {
        // Escape reaches a window's callback as a close request too; it is no close.
        if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) return;
        static_cast<FltkPlatform*>(data)->end_program(rt::EndCause::no_window);
    }, &platform_);
    build_widgets();
    native_->end();
}

// Widgets are made first and placed afterwards, bottom-most first (FLTK draws
// its children in order), so a frame exists before the elements it contains.
void FltkWindow::build_widgets() {
    Fl_Group::current(nullptr);   // nothing adds itself to a group while being made
    const auto& elements = layout().elements;
    std::vector<Fl_Widget*> widgets(elements.size(), nullptr);
    for (std::size_t n = 0; n < elements.size(); ++n) widgets[n] = make_widget(elements[n], n);
    for (std::size_t n = elements.size(); n-- > 0;) {
        if (!widgets[n]) continue;
        Fl_Group* parent = native_.get();
        if (const auto frame = container_of(n)) {
            parent = widgets[*frame]->as_group();
            widgets[n]->position(widgets[n]->x() + parent->x(), widgets[n]->y() + parent->y());
        }
        parent->add(widgets[n]);
    }
}

Fl_Widget* FltkWindow::make_widget(const rt::ElementLayout& e, std::size_t n) {
    const PixelRect r = rt::scaled(rt::element_rect(e), scale_);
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

rt::Geometry FltkWindow::geometry() const {
    // An own window is as large as it is now; otherwise the window manager's
    // frame is not known before showing. The screen's corner is the program's
    // origin, wherever its monitor lies on the X screen.
    if (own_) return {0, 0, rt::to_twips(native_->w()), rt::to_twips(native_->h())};
    return laid_out_geometry({0, 0, rt::to_twips(screen_.w / scale_), rt::to_twips(screen_.h / scale_)});
}

void FltkWindow::follow_screen(PixelRect screen) {
    screen_ = screen;
    if (!own_ && layout().state == rt::WindowState::maximized) native_->resize(screen.x, screen.y, screen.w, screen.h);
}

Fl_RGB_Image* FltkWindow::icon() const { return icon_ ? icon_->image.get() : nullptr; }
Fl_RGB_Image* FltkWindow::pointer() const { return pointer_ ? pointer_->image.get() : nullptr; }

void FltkWindow::map_again_if_unmapped() {
    if (!native_->unmapped_by_another()) return;
    const std::optional<rt::Counts> tick = next_tick();
    if (tick && mapped_again_before_ == tick) return;
    mapped_again_before_ = tick;
    native_->map_again();
}

void FltkWindow::take_keyboard_if_wanted() {
    if (!native_->keyboard_wanted()) return;
    const std::optional<rt::Counts> tick = next_tick();
    if (tick && keyboard_tried_before_ == tick) return;
    keyboard_tried_before_ = tick;
    native_->take_keyboard();
}

}  // namespace kestro::fltk
