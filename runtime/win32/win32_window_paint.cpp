// SPDX-License-Identifier: MIT
// Drawing a Win32Window: the background, then its visible sprites from the
// bottom of the stacking order up, each picture blitted unstretched, through
// an off-screen copy of the client area so nothing flickers.
//
// After every round of dispatch the rectangles whose sprites changed are drawn
// at once through the window's DC. Going through InvalidateRect and WM_PAINT
// instead costs several round trips to the window manager for every step of
// the figure (measured under Wine: twice the CPU time). WM_PAINT still
// serves whatever the system asks to have redrawn.
#include <utility>

#include "runtime/common/pixels.h"
#include "runtime/win32/win32_picture.h"
#include "runtime/win32/win32_window.h"

namespace kestro::win32 {
namespace {

using rt::to_pixels;

}  // namespace

Win32Window::Shown Win32Window::shown_state(std::size_t element) const {
    if (layout().elements[element].kind != rt::ElementKind::sprite) return {};
    const rt::Sprite& s = sprites()[element];
    const auto* picture = static_cast<const Win32Picture*>(s.picture().get());
    if (!s.visible() || !picture || picture->invisible()) return {};
    const int x = to_pixels(s.left()), y = to_pixels(s.top());
    return {{x, y, x + picture->width_px(), y + picture->height_px()}, picture};
}

void Win32Window::repaint_changes() {
    if (!hwnd_) return;
    // Not shown yet: the first WM_PAINT draws everything.
    const bool drawing = IsWindowVisible(hwnd_) && back_dc_;
    HDC dc = nullptr;
    for (std::size_t i = 0; i < sprites().size(); ++i) {
        const Shown now = shown_state(i);
        const Shown before = std::exchange(shown_[i], now);
        if (now == before || !drawing) continue;
        if (!dc) dc = GetDC(hwnd_);
        // A step moves a sprite by a few pixels: one area covers where it was and where it is.
        RECT both;
        if (before.picture && now.picture && IntersectRect(&both, &before.rect, &now.rect)) {
            UnionRect(&both, &before.rect, &now.rect);
            draw_area(dc, both);
            continue;
        }
        if (before.picture) draw_area(dc, before.rect);
        if (now.picture) draw_area(dc, now.rect);
    }
    if (dc) ReleaseDC(hwnd_, dc);
}

void Win32Window::draw_area(HDC target, const RECT& area) {
    FillRect(back_dc_, &area, back_brush_);
    for (std::size_t i = shown_.size(); i-- > 0;) {
        RECT overlap;
        if (shown_[i].picture && IntersectRect(&overlap, &shown_[i].rect, &area)) draw_sprite(shown_[i]);
    }
    BitBlt(target, area.left, area.top, area.right - area.left, area.bottom - area.top, back_dc_, area.left,
           area.top, SRCCOPY);
}

void Win32Window::draw_sprite(const Shown& shown) {
    const auto* picture = static_cast<const Win32Picture*>(shown.picture);
    const HGDIOBJ old = SelectObject(source_dc_, picture->bitmap());
    const RECT& r = shown.rect;
    if (picture->opaque()) {
        BitBlt(back_dc_, r.left, r.top, r.right - r.left, r.bottom - r.top, source_dc_, 0, 0, SRCCOPY);
    } else {
        const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        AlphaBlend(back_dc_, r.left, r.top, r.right - r.left, r.bottom - r.top, source_dc_, 0, 0,
                   r.right - r.left, r.bottom - r.top, blend);
    }
    SelectObject(source_dc_, old);
}

void Win32Window::paint() {
    repaint_changes();   // bring the sprites' state up to date first
    PAINTSTRUCT ps;
    const HDC dc = BeginPaint(hwnd_, &ps);
    if (!back_dc_) {
        RECT client{};
        GetClientRect(hwnd_, &client);
        back_dc_ = CreateCompatibleDC(dc);
        back_bitmap_ = CreateCompatibleBitmap(dc, client.right, client.bottom);
        back_old_ = SelectObject(back_dc_, back_bitmap_);
        source_dc_ = CreateCompatibleDC(dc);
    }
    draw_area(dc, ps.rcPaint);
    EndPaint(hwnd_, &ps);
}

}  // namespace kestro::win32
