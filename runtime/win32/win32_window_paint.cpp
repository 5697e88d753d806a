// Drawing a Win32Window: the background, then its visible sprites from the
// bottom of the stacking order up, each picture blitted unstretched. Only the
// rectangles whose sprites changed are invalidated, and painting goes through
// an off-screen copy of the client area so nothing flickers.
#include <cmath>

#include "runtime/win32/win32_picture.h"
#include "runtime/win32/win32_window.h"

namespace kestro::win32 {
namespace {

int px(rt::Twips t) { return int(std::lround(double(t) / rt::kTwipsPerPixel)); }

}  // namespace

Win32Window::Shown Win32Window::shown_state(std::size_t element) const {
    if (layout_.elements[element].kind != rt::ElementKind::sprite) return {};
    const rt::Sprite& s = sprites_[element];
    const auto* picture = static_cast<const Win32Picture*>(s.picture().get());
    if (!s.visible() || !picture || picture->invisible()) return {};
    const int x = px(s.left()), y = px(s.top());
    return {{x, y, x + picture->width_px(), y + picture->height_px()}, picture};
}

void Win32Window::invalidate_changes() {
    for (std::size_t i = 0; i < sprites_.size(); ++i) {
        const Shown now = shown_state(i);
        Shown& before = shown_[i];
        if (now == before) continue;
        if (before.picture) InvalidateRect(hwnd_, &before.rect, FALSE);
        if (now.picture) InvalidateRect(hwnd_, &now.rect, FALSE);
        before = now;
    }
}

void Win32Window::repaint_changes() {
    if (!hwnd_ || !IsWindowVisible(hwnd_)) return;
    invalidate_changes();
    UpdateWindow(hwnd_);
}

void Win32Window::draw_sprite(HDC target, const Shown& shown) {
    const auto* picture = static_cast<const Win32Picture*>(shown.picture);
    const HGDIOBJ old = SelectObject(source_dc_, picture->bitmap());
    const RECT& r = shown.rect;
    if (picture->opaque()) {
        BitBlt(target, r.left, r.top, r.right - r.left, r.bottom - r.top, source_dc_, 0, 0, SRCCOPY);
    } else {
        const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        AlphaBlend(target, r.left, r.top, r.right - r.left, r.bottom - r.top, source_dc_, 0, 0,
                   r.right - r.left, r.bottom - r.top, blend);
    }
    SelectObject(source_dc_, old);
}

void Win32Window::paint() {
    // Changes made since the last dispatch join this paint.
    invalidate_changes();
    PAINTSTRUCT ps;
    const HDC dc = BeginPaint(hwnd_, &ps);
    RECT client{};
    GetClientRect(hwnd_, &client);
    if (!back_dc_) {
        back_dc_ = CreateCompatibleDC(dc);
        back_bitmap_ = CreateCompatibleBitmap(dc, client.right, client.bottom);
        back_old_ = SelectObject(back_dc_, back_bitmap_);
        source_dc_ = CreateCompatibleDC(dc);
    }
    const RECT& area = ps.rcPaint;
    FillRect(back_dc_, &area, back_brush_);
    for (std::size_t i = shown_.size(); i-- > 0;) {
        RECT overlap;
        if (shown_[i].picture && IntersectRect(&overlap, &shown_[i].rect, &area)) draw_sprite(back_dc_, shown_[i]);
    }
    BitBlt(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, back_dc_, area.left, area.top,
           SRCCOPY);
    EndPaint(hwnd_, &ps);
}

}  // namespace kestro::win32
