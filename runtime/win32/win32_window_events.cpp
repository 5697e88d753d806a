// SPDX-License-Identifier: MIT
// The window procedure of a Win32Window: native messages become calls of the
// program's handlers; everything else gets the usual handling.
//
// The saver kind (no border, no title bar) swallows system keys after counting
// them, so Alt does not open a menu loop and Alt+F4 does not close the saver:
// every key-down is input and nothing else. Windows sends WM_MOUSEMOVE also
// when a window appears under a still pointer or the pointer's shape changes,
// so the pointer's place is reported and only a new one counts (input.h).
#include <windowsx.h>

#include "runtime/win32/win32_platform.h"
#include "runtime/win32/win32_window.h"

namespace kestro::win32 {

LRESULT CALLBACK Win32Window::procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        auto* self = static_cast<Win32Window*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
        self->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self) return GetClassLongPtrW(hwnd, GCL_CBWNDEXTRA) ? DefDlgProcW(hwnd, message, wparam, lparam)
                                                           : DefWindowProcW(hwnd, message, wparam, lparam);
    const LRESULT result = self->handle(message, wparam, lparam);
    if (message == WM_NCDESTROY) {   // the last message: the window is closed
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->hwnd_ = nullptr;
    }
    return result;
}

LRESULT Win32Window::pass_on(UINT message, WPARAM wparam, LPARAM lparam) {
    return dialog() ? DefDlgProcW(hwnd_, message, wparam, lparam) : DefWindowProcW(hwnd_, message, wparam, lparam);
}

LRESULT Win32Window::handle(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_PAINT:
            paint();
            return 0;
        case WM_ERASEBKGND:
            return 1;   // painting fills the background itself
        case WM_SETCURSOR:
            if (pointer_ && LOWORD(lparam) == HTCLIENT) {
                SetCursor(pointer_);
                return TRUE;
            }
            break;
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORDLG:
            return handle_control_colour(wparam, lparam);
        case WM_COMMAND:
            if (HIWORD(wparam) == BN_CLICKED && LOWORD(wparam) >= kFirstControlId &&
                std::size_t(LOWORD(wparam) - kFirstControlId) < layout().elements.size()) {
                rt::report(*this, rt::Input::clicked(std::size_t(LOWORD(wparam) - kFirstControlId)));
                return 0;
            }
            return 0;   // no other command has a handler, Escape's IDCANCEL included
        case WM_CLOSE:
            DestroyWindow(hwnd_);
            return 0;
        case WM_DISPLAYCHANGE:   // monitors added, removed or set to another size
            platform_.displays_changed();
            break;
        case WM_DPICHANGED:   // the user set another scale, or the window went to another monitor
            dpi_changed(wparam, lparam);
            return 0;
        default:
            return handle_input(message, wparam, lparam);
    }
    return pass_on(message, wparam, lparam);
}

LRESULT Win32Window::handle_input(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_SETFOCUS:
            rt::report(*this, rt::Input(rt::InputKind::focus_gained));
            break;
        case WM_KILLFOCUS:
            rt::report(*this, rt::Input(rt::InputKind::focus_lost));
            break;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP:
        case WM_SYSCHAR:
            if (!dialog()) return input_from(hwnd_, message, lparam);
            // The dialog manager moves the focus and presses buttons on keys.
            if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN)
                rt::report(*this, rt::Input(rt::InputKind::key_down));
            break;
        case WM_LBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_XBUTTONDOWN:
        case WM_MOUSEMOVE:
            return input_from(hwnd_, message, lparam);
        default:
            break;
    }
    return pass_on(message, wparam, lparam);
}

LRESULT Win32Window::input_from(HWND from, UINT message, LPARAM lparam) {
    switch (message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            rt::report(*this, rt::Input(rt::InputKind::key_down));
            return 0;
        case WM_SYSKEYUP:
        case WM_SYSCHAR:
            return 0;   // no menu loop, no Alt+F4
        case WM_MOUSEMOVE: {
            POINT at{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
            ClientToScreen(from, &at);
            rt::report(*this, rt::Input(rt::InputKind::pointer_at, at.x, at.y));
            return 0;
        }
        default:   // the buttons
            rt::report(*this, rt::Input(rt::InputKind::button_down));
            return message == WM_XBUTTONDOWN ? TRUE : 0;
    }
}

LRESULT Win32Window::handle_control_colour(WPARAM wparam, LPARAM lparam) {
    const HDC dc = reinterpret_cast<HDC>(wparam);
    const HWND control = reinterpret_cast<HWND>(lparam);
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        if (!control || controls_[i] != control || !brushes_[i]) continue;
        const rt::ElementLayout& e = layout().elements[i];
        SetTextColor(dc, RGB(e.fore.r, e.fore.g, e.fore.b));
        SetBkColor(dc, RGB(e.back.r, e.back.g, e.back.b));
        return reinterpret_cast<LRESULT>(brushes_[i]);
    }
    return reinterpret_cast<LRESULT>(back_brush_);
}

}  // namespace kestro::win32
