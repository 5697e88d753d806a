// SPDX-License-Identifier: MIT
// Drawing a Win32Window: its scene's areas, through the GDI blitter.
//
// Once a pass, after the script, the rectangles whose sprites changed are drawn
// at once through the window's DC. Going through InvalidateRect and WM_PAINT
// instead costs several round trips to the window manager for every step of
// the figure (measured under Wine: twice the CPU time). WM_PAINT still
// serves whatever the system asks to have redrawn.
#include "runtime/common/pixels.h"
#include "runtime/win32/win32_window.h"

namespace kestro::win32 {

void Win32Window::repaint_changes() {
    if (!hwnd_) return;
    const std::vector<rt::PixelRect>& changes = scene_.take_changes();
    // Not shown yet: the first WM_PAINT draws everything.
    if (changes.empty() || !IsWindowVisible(hwnd_) || !blitter_.ready()) return;
    blitter_.set_target(window_dc_);
    for (const rt::PixelRect& r : changes) scene_.draw(blitter_, r);
}

void Win32Window::paint() {
    repaint_changes();   // bring the sprites' state up to date first
    PAINTSTRUCT ps;
    const HDC dc = BeginPaint(hwnd_, &ps);
    RECT client{};
    GetClientRect(hwnd_, &client);
    blitter_.prepare(dc, client.right, client.bottom);
    blitter_.set_target(dc);
    const RECT& r = ps.rcPaint;
    scene_.draw(blitter_, rt::covering({r.left, r.top, r.right - r.left, r.bottom - r.top}, blitter_.scale()));
    EndPaint(hwnd_, &ps);
}

}  // namespace kestro::win32
