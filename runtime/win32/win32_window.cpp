// SPDX-License-Identifier: MIT
// Creating a Win32Window from its layout: the native window, its controls, its
// sprites and timers; showing it; reading its geometry.
#include "runtime/win32/win32_window.h"

#include <stdexcept>

#include "runtime/common/assets.h"
#include "runtime/common/pixels.h"
#include "runtime/win32/dpi.h"
#include "runtime/win32/text.h"
#include "runtime/win32/win32_picture.h"
#include "runtime/win32/win32_platform.h"

namespace kestro::win32 {
namespace {

constexpr wchar_t kPlainClass[] = L"KestroWindow";
constexpr wchar_t kDialogClass[] = L"KestroDialog";
constexpr int kProgramIcon = 1;        // the icon group of the program's resources

using rt::to_pixels;

COLORREF colour(rt::Color c) { return RGB(c.r, c.g, c.b); }

// The two window classes; registering one again changes nothing.
// Each window has a DC of its own (CS_OWNDC), kept for its life: a DC taken
// from the shared cache for every step is reset to the defaults each time,
// which selects the default font again (under Wine that rereads the X resource
// files) and asks the server for the visible region.
void register_classes(HINSTANCE instance, WNDPROC procedure) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.style = CS_OWNDC;
    wc.lpfnWndProc = procedure;
    wc.hInstance = instance;
    wc.lpszClassName = kPlainClass;
    RegisterClassExW(&wc);
    // The dialog manager keeps its state in the window's extra bytes.
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));   // IDC_ARROW
    wc.lpszClassName = kDialogClass;
    RegisterClassExW(&wc);
}

// Draws a frame without the visual style that common controls 6 (asked for by
// the manifest) give it: a themed group box paints its caption in the theme's
// font and text colour, ignoring WM_SETFONT and WM_CTLCOLORSTATIC, so the
// layout's blue caption would come out black on black. A class list that names
// no class turns the style off for this one window; the empty string, which
// Windows also accepts, does not under Wine. uxtheme.dll is loaded here rather
// than imported, so the image needs no DLL beyond those it always needed.
void draw_unthemed(HWND control) {
    using SetWindowThemeFn = HRESULT(WINAPI*)(HWND, LPCWSTR, LPCWSTR);
    const HMODULE uxtheme = LoadLibraryW(L"uxtheme.dll");
    if (!uxtheme) return;
    const auto set_window_theme = reinterpret_cast<SetWindowThemeFn>(
        reinterpret_cast<void*>(GetProcAddress(uxtheme, "SetWindowTheme")));
    if (set_window_theme) set_window_theme(control, L" ", L" ");
    FreeLibrary(uxtheme);   // common controls 6 link it themselves, so it stays loaded
}

}  // namespace

Win32Window::Win32Window(Win32Platform& platform, rt::EventLoop& loop, const rt::WindowLayout& layout,
                         rt::EventSink& sink)
    : rt::LoadedWindow(loop, layout, sink,
                       [](const rt::ElementLayout& e) {
                           return std::make_shared<Win32Picture>(rt::decode_asset(e.picture), e.label());
                       }),
      platform_(platform), scene_(sprites(), sprite_elements(), layout.back),
      controls_(layout.elements.size()), brushes_(layout.elements.size()) {
    back_brush_ = CreateSolidBrush(colour(layout.back));
    if (!layout.pointer.empty()) pointer_ = cursor_from_asset(layout.pointer);
    blitter_.set_scale(platform_.scale());
    create_native();
    create_controls();
}

Win32Window::~Win32Window() {
    if (hwnd_) {
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
    }
    for (HFONT f : fonts_) DeleteObject(f);
    for (HBRUSH b : brushes_)
        if (b) DeleteObject(b);
    DeleteObject(back_brush_);
    if (pointer_) DestroyCursor(pointer_);
}

void Win32Window::create_native() {
    const rt::WindowLayout& laid_out = layout();
    const HINSTANCE instance = platform_.instance();
    register_classes(instance, &Win32Window::procedure);
    DWORD style = WS_POPUP | WS_CLIPCHILDREN;
    DWORD ex_style = 0;
    // A maximized window is the primary monitor.
    const rt::PixelRect area =
        device_area({0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}, scale());
    RECT r{area.x, area.y, area.right(), area.bottom()};
    if (dialog()) {
        style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
        AdjustWindowRectEx(&r, style, FALSE, ex_style);
    } else {
        ex_style = WS_EX_TOPMOST;
    }
    CreateWindowExW(ex_style, dialog() ? kDialogClass : kPlainClass, utf16(laid_out.title).c_str(), style, r.left,
                    r.top, r.right - r.left, r.bottom - r.top, nullptr, nullptr, instance, this);
    if (!hwnd_) throw std::runtime_error("cannot create a window");
    window_dc_ = GetDC(hwnd_);   // the window's own: it goes with the window
    if (!laid_out.icon.empty()) {
        // The layout's icon asset is built into the program's resources as its icon group.
        auto icon = [&](int size) {
            return reinterpret_cast<LPARAM>(
                LoadImageW(instance, MAKEINTRESOURCEW(kProgramIcon), IMAGE_ICON, size, size, LR_SHARED));
        };
        SendMessageW(hwnd_, WM_SETICON, ICON_BIG, icon(GetSystemMetrics(SM_CXICON)));
        SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, icon(GetSystemMetrics(SM_CXSMICON)));
    }
}

void Win32Window::create_controls() {
    const rt::WindowLayout& laid_out = layout();
    // The first push button in tab order takes the focus and is the default button.
    const std::optional<std::size_t> first_button = default_button();
    HWND above = HWND_TOP;
    for (std::size_t i = 0; i < laid_out.elements.size(); ++i) {
        const rt::ElementLayout& e = laid_out.elements[i];
        const wchar_t* cls = nullptr;
        DWORD style = WS_CHILD | WS_VISIBLE;
        if (e.kind == rt::ElementKind::push_button) {
            cls = L"BUTTON";
            style |= WS_TABSTOP | (first_button == i ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        } else if (e.kind == rt::ElementKind::frame) {
            cls = L"BUTTON";
            style |= BS_GROUPBOX;
        } else if (e.kind == rt::ElementKind::label) {
            cls = L"STATIC";
            style |= SS_LEFT;   // breaks lines at word boundaries, clips at its edges
        } else {
            continue;
        }
        // A frame lets the elements beneath it show through its inside.
        const DWORD ex_style = e.kind == rt::ElementKind::frame ? WS_EX_TRANSPARENT : 0;
        HWND control = CreateWindowExW(ex_style, cls, utf16(e.text).c_str(), style, 0, 0, 0, 0, hwnd_,
                                       reinterpret_cast<HMENU>(kFirstControlId + i), platform_.instance(), nullptr);
        controls_[i] = control;
        if (e.kind == rt::ElementKind::frame) draw_unthemed(control);
        if (e.kind != rt::ElementKind::push_button) brushes_[i] = CreateSolidBrush(colour(e.back));
        // Stacking order is the layout's, topmost first; the dialog manager tabs in that order too.
        SetWindowPos(control, above, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        above = control;
    }
    place_controls();
    if (first_button) SendMessageW(hwnd_, DM_SETDEFID, WPARAM(kFirstControlId + *first_button), 0);
}

void Win32Window::place_controls() {
    const rt::WindowLayout& laid_out = layout();
    std::vector<HFONT> old_fonts = std::move(fonts_);
    fonts_.clear();
    // The system's GUI font comes at the system's DPI: brought back to 96 DPI
    // first, then enlarged by this window's scale.
    LOGFONTW gui{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(gui), &gui);
    const HDC screen = GetDC(nullptr);
    const int system_dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    gui.lfHeight = MulDiv(gui.lfHeight, 96 * scale(), system_dpi);
    gui.lfWidth = 0;
    const HFONT default_font = CreateFontIndirectW(&gui);
    fonts_.push_back(default_font);
    for (std::size_t i = 0; i < laid_out.elements.size(); ++i) {
        if (!controls_[i]) continue;
        const rt::ElementLayout& e = laid_out.elements[i];
        rt::Twips left = e.left, top = e.top;
        if (const auto frame = container_of(i)) {
            left += laid_out.elements[*frame].left;
            top += laid_out.elements[*frame].top;
        }
        MoveWindow(controls_[i], to_pixels(left) * scale(), to_pixels(top) * scale(), to_pixels(e.width) * scale(),
                   to_pixels(e.height) * scale(), FALSE);
        HFONT font = default_font;
        if (!e.font.face.empty()) {
            font = CreateFontW(-rt::points_to_pixels(e.font.points) * scale(), 0, 0, 0, e.font.weight,
                               e.font.italic, FALSE, FALSE, DWORD(e.font.charset), OUT_DEFAULT_PRECIS,
                               CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, utf16(e.font.face).c_str());
            fonts_.push_back(font);
        }
        SendMessageW(controls_[i], WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    for (HFONT f : old_fonts) DeleteObject(f);   // no control uses them now
}

void Win32Window::set_scale(int scale) {
    if (scale == blitter_.scale()) return;
    blitter_.set_scale(scale);
    place_controls();
    InvalidateRect(hwnd_, nullptr, TRUE);
}

void Win32Window::dpi_changed(WPARAM wparam, LPARAM lparam) {
    if (!dialog()) {
        platform_.scale_changed();
        return;
    }
    const RECT& suggested = *reinterpret_cast<const RECT*>(lparam);
    set_scale(scale_at(LOWORD(wparam), suggested));
    SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Window::follow_primary(const RECT& monitor) {
    if (dialog() || layout().state != rt::WindowState::maximized) return;
    SetWindowPos(hwnd_, nullptr, monitor.left, monitor.top, monitor.right - monitor.left, monitor.bottom - monitor.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

rt::Geometry Win32Window::geometry() const {
    RECT r{};
    GetWindowRect(hwnd_, &r);
    // In logical pixels, as the program's sizes are.
    auto tw = [this](LONG v) { return rt::to_twips(int(v) / scale()); };
    return {tw(r.left), tw(r.top), tw(r.right - r.left), tw(r.bottom - r.top)};
}

void Win32Window::show(bool take_focus) {
    repaint_changes();
    ShowWindow(hwnd_, SW_SHOW);
    if (take_focus || dialog()) SetForegroundWindow(hwnd_);
    if (take_focus) SetFocus(hwnd_);
    if (dialog()) {
        const LRESULT def = SendMessageW(hwnd_, DM_GETDEFID, 0, 0);
        if (HIWORD(def) == DC_HASDEFID) SetFocus(GetDlgItem(hwnd_, LOWORD(def)));
    }
    POINT p{};
    GetCursorPos(&p);
    pointer_seen(p.x, p.y);   // in screen coordinates, as the saver's and its covers' moves
    UpdateWindow(hwnd_);
}

}  // namespace kestro::win32
