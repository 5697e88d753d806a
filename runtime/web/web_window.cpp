// SPDX-License-Identifier: MIT
#include "runtime/web/web_window.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "runtime/web/host_imports.h"

namespace kestro::web {
namespace {

using rt::PixelRect;
using rt::to_pixels;

std::uint32_t rgb(rt::Color c) { return std::uint32_t(c.r) << 16 | std::uint32_t(c.g) << 8 | c.b; }

bool meet(const PixelRect& a, const PixelRect& b) {
    return !a.empty() && !b.empty() && a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

PixelRect bounds(const PixelRect& a, const PixelRect& b) {
    const int x = std::min(a.x, b.x), y = std::min(a.y, b.y);
    return {x, y, std::max(a.x + a.w, b.x + b.w) - x, std::max(a.y + a.h, b.y + b.h) - y};
}

PixelRect element_rect(const rt::ElementLayout& e) {
    return {to_pixels(e.left), to_pixels(e.top), to_pixels(e.width), to_pixels(e.height)};
}

int picture_id(const std::shared_ptr<const WebPicture>& p) { return p ? p->id() : -1; }

}  // namespace

WebWindow::WebWindow(int id, rt::EventLoop& loop, const rt::WindowLayout& layout, rt::EventSink& sink,
                     const PictureSource& pictures)
    : rt::LoadedWindow(loop, layout, sink,
                       [&pictures](const rt::ElementLayout& e) { return pictures(e.picture, e.label()); }),
      id_(id), order_(sprite_elements()) {
    if (!layout.icon.empty()) icon_ = pictures(layout.icon, layout.icon);
    if (!layout.pointer.empty()) pointer_ = pictures(layout.pointer, layout.pointer);
}

rt::Geometry WebWindow::geometry() const {
    // No frame is known: a maximized window is the screen as it is now, a
    // normal one its working area.
    if (layout().state == rt::WindowState::maximized)
        return {0, 0, rt::to_twips(kestro_host_screen_width()), rt::to_twips(kestro_host_screen_height())};
    return {layout().left, layout().top, layout().width, layout().height};
}

PixelRect WebWindow::area() const {
    const rt::Geometry g = geometry();
    return {to_pixels(g.left), to_pixels(g.top), to_pixels(g.width), to_pixels(g.height)};
}

void WebWindow::show() {
    const rt::WindowLayout& l = layout();
    const PixelRect a = area();
    kestro_host_window(id_, a.x, a.y, a.w, a.h, rgb(l.back), l.border_and_title, l.title.data(), l.title.size(),
                       picture_id(icon_), picture_id(pointer_));
    show_elements();
    shown_ = true;
    invalidate();
    paint_changes();
}

void WebWindow::show_elements() const {
    const auto& elements = layout().elements;
    const std::optional<std::size_t> default_at = default_button();
    std::vector<bool> sent(elements.size(), false);
    const auto send = [&](auto& self, std::size_t n) -> void {
        const rt::ElementLayout& e = elements[n];
        if (sent[n] || e.kind == rt::ElementKind::sprite || e.kind == rt::ElementKind::timer) return;
        sent[n] = true;
        const std::optional<std::size_t> frame = container_of(n);
        if (frame) self(self, *frame);   // the frame first: the page puts the element into it
        const PixelRect r = element_rect(e);
        const int font_px = e.font.points > 0 ? int(e.font.points * 96 / 72 + 0.5f) : 0;
        kestro_host_element(id_, int(n), int(e.kind), frame ? int(*frame) : -1, r.x, r.y, r.w, r.h, e.text.data(),
                            e.text.size(), rgb(e.fore), rgb(e.back), e.font.face.data(), e.font.face.size(), font_px,
                            e.font.italic, e.font.weight, e.tab_index, e.visible, default_at == n);
    };
    // Bottom-most first: the page stacks each element above those before it.
    for (std::size_t n = elements.size(); n-- > 0;) send(send, n);
}

WebWindow::Shown WebWindow::shown_sprite(std::size_t element) const {
    const rt::Sprite& s = sprites()[element];
    const auto* picture = static_cast<const WebPicture*>(s.picture().get());
    if (!s.visible() || !picture) return {};
    return {{to_pixels(s.left()), to_pixels(s.top()), picture->width_px(), picture->height_px()}, picture->id()};
}

void WebWindow::paint_changes() {
    if (!shown_) return;
    std::vector<PixelRect> changed;
    if (painted_.empty()) {
        painted_.resize(order_.size());
        for (std::size_t i = 0; i < order_.size(); ++i) painted_[i] = shown_sprite(order_[i]);
        const PixelRect a = area();
        kestro_host_place(id_, a.x, a.y, a.w, a.h);
        changed.push_back({0, 0, a.w, a.h});
    }
    for (std::size_t i = 0; i < order_.size(); ++i) {
        const Shown now = shown_sprite(order_[i]);
        const Shown before = std::exchange(painted_[i], now);
        if (now == before) continue;
        // A step moves a sprite by a few pixels: its two places make one rectangle.
        if (meet(before.rect, now.rect)) {
            changed.push_back(bounds(before.rect, now.rect));
            continue;
        }
        if (!before.rect.empty()) changed.push_back(before.rect);
        if (!now.rect.empty()) changed.push_back(now.rect);
    }
    for (const PixelRect& r : changed) paint(r);
}

void WebWindow::paint(const PixelRect& r) const {
    kestro_host_paint(id_, r.x, r.y, r.w, r.h);
    for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
        const Shown s = shown_sprite(*it);
        if (meet(s.rect, r)) kestro_host_paint_picture(s.picture, s.rect.x, s.rect.y);
    }
    kestro_host_paint_done();
}

}  // namespace kestro::web
