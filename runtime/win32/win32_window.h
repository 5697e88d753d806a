// SPDX-License-Identifier: MIT
// A window of the Win32 binding, built from a layout.
//
// A layout without border and title bar becomes a borderless top-most popup;
// maximized, it covers the primary screen exactly. A layout with them becomes
// a captioned window driven by the dialog manager (Tab, Enter, Space), whose
// labels, frames and push buttons are standard child controls. Sprites are not
// controls: the window's scene draws them through a GDI blitter and repaints
// only the rectangles whose content changed. The layout, sprites and timers
// are the common loaded window's.
// Limits: labels, frames and buttons are fixed once created (no operation
// changes them), and sprites are drawn beneath every control.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "runtime/common/input.h"
#include "runtime/common/loaded_window.h"
#include "runtime/common/sprite_scene.h"
#include "runtime/runtime.h"
#include "runtime/win32/gdi_blitter.h"

namespace kestro::win32 {

class Win32Platform;

class Win32Window final : public rt::LoadedWindow {
public:
    Win32Window(Win32Platform& platform, rt::EventLoop& loop, const rt::WindowLayout& layout, rt::EventSink& sink);
    ~Win32Window() override;

    rt::Geometry geometry() const override;

    // Shows the window; `take_focus` makes it the active, focused window.
    void show(bool take_focus);
    // False once the native window has been closed.
    bool open() const override { return hwnd_ != nullptr; }
    HWND hwnd() const { return hwnd_; }
    // Keyboard input goes through the dialog manager.
    bool dialog() const { return layout().border_and_title; }
    // Draws, at once, the rectangles whose sprites changed since they were last drawn.
    void repaint_changes();
    // A key press, click or pointer move (WM_KEYDOWN, WM_LBUTTONDOWN,
    // WM_MOUSEMOVE...), or a system key's WM_SYSKEYUP or WM_SYSCHAR, sent to
    // `from`: this saver window or a cover window (cover_windows.h), which
    // count alike. Returns what their window procedure returns for it.
    LRESULT input_from(HWND from, UINT message, LPARAM lparam);
    // The layout's pointer; null: the usual arrow.
    HCURSOR pointer() const { return pointer_; }
    // The primary monitor is now this (screen pixels): a maximized window takes it.
    void follow_primary(const RECT& monitor);
    // Draws at this scale from now on, all of the window anew.
    void set_scale(int scale);

private:
    static constexpr int kFirstControlId = 100;   // a control's id is this plus its element index

    static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT handle_input(UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT handle_control_colour(WPARAM wparam, LPARAM lparam);
    LRESULT pass_on(UINT message, WPARAM wparam, LPARAM lparam);
    void create_native();
    void create_controls();
    // Places and sizes the controls, and gives them their fonts, at the scale.
    void place_controls();
    // Device pixels per logical pixel (blitter.h): the platform's; a dialog's
    // then follows what WM_DPICHANGED says of its monitor.
    int scale() const { return blitter_.scale(); }
    // WM_DPICHANGED: a dialog takes the DPI of its monitor and the place Windows
    // suggests (`lparam`); any other window the primary monitor's scale,
    // whatever the message says, as the screen does.
    void dpi_changed(WPARAM wparam, LPARAM lparam);
    void paint();

    Win32Platform& platform_;
    HWND hwnd_ = nullptr;
    HDC window_dc_ = nullptr;          // the window's own DC (CS_OWNDC)
    HCURSOR pointer_ = nullptr;        // null: the usual arrow
    HBRUSH back_brush_ = nullptr;
    rt::SpriteScene scene_;
    GdiBlitter blitter_;
    std::vector<HWND> controls_;       // per element; null where it is not a control
    std::vector<HFONT> fonts_;         // created for the controls, deleted with the window
    std::vector<HBRUSH> brushes_;      // per element background, null where unused
};

}  // namespace kestro::win32
