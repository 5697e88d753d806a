// SPDX-License-Identifier: MIT
#include "runtime/web/web_window.h"

#include <optional>

#include "runtime/web/host_imports.h"

namespace kestro::web {
namespace {

using rt::PixelRect;

// Packs a colour as 0xRRGGBB for the page's calls: r 0x12, g 0x34, b 0x56 gives 0x123456.
std::uint32_t rgb(rt::Color c) { return std::uint32_t(c.r) << 16 | std::uint32_t(c.g) << 8 | c.b; }

// -1 tells the page the window has no such picture.
int picture_id(const std::shared_ptr<const WebPicture>& p) { return p ? p->id() : -1; }

}  // namespace

WebWindow::WebWindow(int id, rt::EventLoop& loop, const rt::WindowLayout& layout, rt::EventSink& sink,
                     const PictureSource& pictures)
    : rt::LoadedWindow(loop, layout, sink,
                       [&pictures](const rt::ElementLayout& e) { return pictures(e.picture, e.label()); }),
      id_(id), scene_(sprites(), sprite_elements(), layout.back), blitter_(id) {
    // The icon and pointer go through the picture source here, at load, so the page already holds
    // them under their numbers when show names them; the asset name also serves as their origin.
    if (!layout.icon.empty()) icon_ = pictures(layout.icon, layout.icon);
    if (!layout.pointer.empty()) pointer_ = pictures(layout.pointer, layout.pointer);
}

// The screen size is asked of the page at each call, so after a screen change the same layout
// yields the window's new place.
rt::Geometry WebWindow::geometry() const {
    // No frame is known.
    return laid_out_geometry(rt::to_twips(PixelRect{0, 0, kestro_host_screen_width(), kestro_host_screen_height()}));
}

PixelRect WebWindow::area() const { return rt::to_pixels(geometry()); }

void WebWindow::show() {
    const rt::WindowLayout& l = layout();
    const PixelRect a = area();
    kestro_host_window(id_, a.x, a.y, a.w, a.h, rgb(l.back), l.border_and_title, l.title.data(), l.title.size(),
                       picture_id(icon_), picture_id(pointer_));
    show_elements();
    // shown_ must be set before paint_changes, which does nothing for a window not shown;
    // invalidate makes that first paint place the canvas and repaint all of it.
    shown_ = true;
    invalidate();
    paint_changes();
}

void WebWindow::show_elements() const {
    const auto& elements = layout().elements;
    const std::optional<std::size_t> default_at = default_button();
    // Guards against sending an element twice, since a frame can be reached through one of its
    // elements before the loop comes to it.
    std::vector<bool> sent(elements.size(), false);
    const auto send = [&](auto& self, std::size_t n) -> void {
        const rt::ElementLayout& e = elements[n];
        // Sprites are painted on the canvas by the scene, and timers have nothing to show, so
        // neither becomes an HTML element.
        if (sent[n] || e.kind == rt::ElementKind::sprite || e.kind == rt::ElementKind::timer) return;
        sent[n] = true;
        const std::optional<std::size_t> frame = container_of(n);
        if (frame) self(self, *frame);   // the frame first: the page puts the element into it
        const PixelRect r = rt::element_rect(e);
        // A font with no points gets 0, which leaves the page's own size.
        const int font_px = e.font.points > 0 ? rt::points_to_pixels(e.font.points) : 0;
        // default_at == n is false when there is no default button, since the empty optional
        // matches no index.
        kestro_host_element(id_, int(n), int(e.kind), frame ? int(*frame) : -1, r.x, r.y, r.w, r.h, e.text.data(),
                            e.text.size(), rgb(e.fore), rgb(e.back), e.font.face.data(), e.font.face.size(), font_px,
                            e.font.italic, e.font.weight, e.tab_index, e.visible, default_at == n);
    };
    // Bottom-most first: the page stacks each element above those before it.
    for (std::size_t n = elements.size(); n-- > 0;) send(send, n);
}

void WebWindow::paint_changes() {
    if (!shown_) return;
    // After invalidate, the blitter takes the page's current scale, the canvas is placed anew, and
    // the whole area is damaged so draw_changes repaints all of it.
    if (!placed_) {
        blitter_.set_scale(kestro_host_scale());
        const PixelRect a = area();
        kestro_host_place(id_, a.x, a.y, a.w, a.h);
        scene_.damage({0, 0, a.w, a.h});
        placed_ = true;
    }
    scene_.draw_changes(blitter_);
}

void CanvasBlitter::begin(const PixelRect& area) {
    // The scene works in the program's pixels, but paint calls are in the canvas's device pixels,
    // so the area is scaled first.
    const PixelRect r = rt::scaled(area, scale());
    kestro_host_paint(window_, r.x, r.y, r.w, r.h);
}

void CanvasBlitter::fill(std::span<const PixelRect> rects, rt::Color colour) {
    for (const PixelRect& logical : rects) {
        const PixelRect r = rt::scaled(logical, scale());
        kestro_host_paint_fill(r.x, r.y, r.w, r.h, rgb(colour));
    }
}

// The page clips the whole picture to the area.
void CanvasBlitter::blit(const rt::Picture& picture, const PixelRect& at, const PixelRect&) {
    // Only the position is scaled; the page draws the picture at `scale` times its size, so at
    // scale 2 a picture at (5, 7) starts at device pixel (10, 14).
    kestro_host_paint_picture(static_cast<const WebPicture&>(picture).id(), at.x * scale(), at.y * scale(), scale());
}

// Ends the clip that begin opened on the page.
void CanvasBlitter::end(const PixelRect&) { kestro_host_paint_done(); }

}  // namespace kestro::web
