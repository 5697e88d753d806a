// SPDX-License-Identifier: MIT
#include "runtime/win32/cover_windows.h"

#include "runtime/win32/win32_window.h"

namespace kestro::win32 {
namespace {

// One name serves both to register the class and to create each cover.
constexpr wchar_t kCoverClass[] = L"KestroCover";

}  // namespace

CoverWindows::CoverWindows(HINSTANCE instance, Win32Window& saver, HCURSOR pointer)
    : instance_(instance), saver_(saver), pointer_(pointer) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = &CoverWindows::procedure;
    wc.hInstance = instance;
    // With the stock black brush as background, each cover is erased to black.
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = kCoverClass;
    RegisterClassExW(&wc);   // registering it again changes nothing
}

CoverWindows::~CoverWindows() {
    // Each cover still shown is destroyed along with the object.
    for (HWND w : covers_.shown()) DestroyWindow(w);
}

void CoverWindows::follow(const std::vector<rt::PixelRect>& monitors) {
    // covers_ is given the monitors and three actions: make a cover for a new monitor, move one
    // that stays, destroy one that is gone. A failed creation is passed back as nullopt.
    covers_.follow(
        monitors,
        [this](const rt::PixelRect& a) -> std::optional<HWND> {
            // A tool window: no button on the taskbar, no place in Alt+Tab.
            const HWND w = CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, kCoverClass, L"",
                                           WS_POPUP, a.x, a.y, a.w, a.h, nullptr, nullptr, instance_, this);
            if (!w) return std::nullopt;
            // The cover appears without taking activation from the saver's window.
            ShowWindow(w, SW_SHOWNOACTIVATE);
            return w;
        },
        [](HWND w, const rt::PixelRect& a) { SetWindowPos(w, HWND_TOPMOST, a.x, a.y, a.w, a.h, SWP_NOACTIVATE); },
        [](HWND w) { DestroyWindow(w); });
}

LRESULT CALLBACK CoverWindows::procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    // WM_NCCREATE is where the creation parameter arrives; it is stored in the window's user data
    // for every later message.
    if (message == WM_NCCREATE) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams));
    }
    auto* self = reinterpret_cast<CoverWindows*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // Messages before the pointer is stored, and WM_NCDESTROY, go only to the default handling.
    if (!self || message == WM_NCDESTROY) return DefWindowProcW(hwnd, message, wparam, lparam);
    return self->handle(hwnd, message, wparam, lparam);
}

LRESULT CoverWindows::handle(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_MOUSEACTIVATE:
            return MA_NOACTIVATE;   // the click still comes, as input
        case WM_SETCURSOR:
            // Only the client area gets the saver's pointer; borders and other hit areas keep the
            // default cursor.
            if (LOWORD(lparam) != HTCLIENT) break;
            SetCursor(pointer_ ? pointer_ : LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)));   // IDC_ARROW
            return TRUE;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP:
        case WM_SYSCHAR:
        case WM_LBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_XBUTTONDOWN:
        case WM_MOUSEMOVE:
            // Keys, button presses and moves over a cover go to the saver with the cover's handle,
            // and the saver's answer is returned for the message.
            return saver_.input_from(hwnd, message, lparam);
        default:
            break;
    }
    return DefWindowProcW(hwnd, message, wparam, lparam);
}

}  // namespace kestro::win32
