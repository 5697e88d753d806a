// SPDX-License-Identifier: MIT
// A window of the Win32 binding, built from a layout.
//
// A layout without border and title bar becomes a borderless top-most popup;
// maximized, it covers the primary screen exactly. A layout with them becomes
// a captioned window driven by the dialog manager (Tab, Enter, Space), whose
// labels, frames and push buttons are standard child controls. Sprites are not
// controls: the window blits their pictures unstretched, in stacking order, and
// repaints only the rectangles whose content changed. The layout, sprites and
// timers are the common loaded window's.
// Limits: labels, frames and buttons are fixed once created (no operation
// changes them), and sprites are drawn beneath every control.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "runtime/common/input.h"
#include "runtime/common/loaded_window.h"
#include "runtime/runtime.h"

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

private:
    static constexpr int kFirstControlId = 100;   // a control's id is this plus its element index

    // What a sprite shows on screen: its rectangle and picture, or nothing.
    struct Shown {
        RECT rect{};
        const rt::Picture* picture = nullptr;
        bool operator==(const Shown& o) const { return picture == o.picture && EqualRect(&rect, &o.rect); }
    };

    static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT handle_input(UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT handle_control_colour(WPARAM wparam, LPARAM lparam);
    LRESULT pass_on(UINT message, WPARAM wparam, LPARAM lparam);
    void create_native();
    void create_controls();
    Shown shown_state(std::size_t element) const;
    void paint();
    // Redraws this area of the client from the sprites as last drawn.
    void draw_area(HDC target, const RECT& area);
    void draw_sprite(const Shown& shown);

    Win32Platform& platform_;
    HWND hwnd_ = nullptr;
    HCURSOR pointer_ = nullptr;        // null: the usual arrow
    HBRUSH back_brush_ = nullptr;
    std::vector<Shown> shown_;         // per element, as last painted
    std::vector<HWND> controls_;       // per element; null where it is not a control
    std::vector<HFONT> fonts_;         // created for the controls, deleted with the window
    std::vector<HBRUSH> brushes_;      // per element background, null where unused
    HDC back_dc_ = nullptr;            // off-screen copy of the client area
    HBITMAP back_bitmap_ = nullptr;
    HGDIOBJ back_old_ = nullptr;
    HDC source_dc_ = nullptr;          // selects a picture for blitting
    rt::PointerPlace pointer_place_;   // in client coordinates
};

}  // namespace kestro::win32
