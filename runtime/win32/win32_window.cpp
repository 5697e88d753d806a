// Creating a Win32Window from its layout: the native window, its controls, its
// sprites and timers; showing it; reading its geometry.
#include "runtime/win32/win32_window.h"

#include <cmath>
#include <stdexcept>

#include "runtime/common/assets.h"
#include "runtime/win32/text.h"
#include "runtime/win32/win32_picture.h"
#include "runtime/win32/win32_platform.h"

namespace kestro::win32 {
namespace {

constexpr wchar_t kPlainClass[] = L"KestroWindow";
constexpr wchar_t kDialogClass[] = L"KestroDialog";
constexpr int kProgramIcon = 1;        // the icon group of the program's resources

int px(rt::Twips t) { return int(std::lround(double(t) / rt::kTwipsPerPixel)); }

COLORREF colour(rt::Color c) { return RGB(c.r, c.g, c.b); }

// The two window classes; registering one again changes nothing.
void register_classes(HINSTANCE instance, WNDPROC procedure) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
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

Win32Window::Win32Window(Win32Platform& platform, const rt::WindowLayout& layout, rt::EventSink& sink)
    : platform_(platform), layout_(layout), sink_(sink), sprites_(layout.elements.size()),
      shown_(layout.elements.size()), controls_(layout.elements.size()), brushes_(layout.elements.size()),
      ticks_(layout, platform.counts(), platform.counts_per_second()) {
    back_brush_ = CreateSolidBrush(colour(layout_.back));
    if (!layout_.pointer.empty()) pointer_ = cursor_from_asset(layout_.pointer);
    rt::load_sprites(layout_, sprites_, [](const rt::ElementLayout& e) {
        return std::make_shared<Win32Picture>(rt::decode_asset(e.picture), e.label());
    });
    create_native();
    create_controls();
}

Win32Window::~Win32Window() {
    platform_.forget(this);
    if (hwnd_) {
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
    }
    if (back_dc_) {
        SelectObject(back_dc_, back_old_);
        DeleteDC(back_dc_);
        DeleteObject(back_bitmap_);
    }
    if (source_dc_) DeleteDC(source_dc_);
    for (HFONT f : fonts_) DeleteObject(f);
    for (HBRUSH b : brushes_)
        if (b) DeleteObject(b);
    DeleteObject(back_brush_);
    if (pointer_) DestroyCursor(pointer_);
}

void Win32Window::create_native() {
    const HINSTANCE instance = platform_.instance();
    register_classes(instance, &Win32Window::procedure);
    DWORD style = WS_POPUP | WS_CLIPCHILDREN;
    DWORD ex_style = 0;
    RECT r{px(layout_.left), px(layout_.top), px(layout_.left + layout_.width), px(layout_.top + layout_.height)};
    if (dialog()) {
        style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
        AdjustWindowRectEx(&r, style, FALSE, ex_style);
    } else {
        ex_style = WS_EX_TOPMOST;
        if (layout_.state == rt::WindowState::maximized)
            r = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    }
    CreateWindowExW(ex_style, dialog() ? kDialogClass : kPlainClass, utf16(layout_.title).c_str(), style, r.left,
                    r.top, r.right - r.left, r.bottom - r.top, nullptr, nullptr, instance, this);
    if (!hwnd_) throw std::runtime_error("cannot create a window");
    if (!layout_.icon.empty()) {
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
    const HFONT default_font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    // The first push button in tab order takes the focus and is the default button.
    std::optional<std::size_t> first_button;
    for (std::size_t i = 0; i < layout_.elements.size(); ++i) {
        const auto& e = layout_.elements[i];
        if (e.kind == rt::ElementKind::push_button && e.tab_index >= 0 &&
            (!first_button || e.tab_index < layout_.elements[*first_button].tab_index))
            first_button = i;
    }
    HWND above = HWND_TOP;
    for (std::size_t i = 0; i < layout_.elements.size(); ++i) {
        const rt::ElementLayout& e = layout_.elements[i];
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
        rt::Twips left = e.left, top = e.top;
        if (e.container >= 0) {
            left += layout_.elements[std::size_t(e.container)].left;
            top += layout_.elements[std::size_t(e.container)].top;
        }
        // A frame lets the elements beneath it show through its inside.
        const DWORD ex_style = e.kind == rt::ElementKind::frame ? WS_EX_TRANSPARENT : 0;
        HWND control = CreateWindowExW(ex_style, cls, utf16(e.text).c_str(), style, px(left), px(top), px(e.width),
                                       px(e.height), hwnd_, reinterpret_cast<HMENU>(kFirstControlId + i),
                                       platform_.instance(), nullptr);
        controls_[i] = control;
        if (e.kind == rt::ElementKind::frame) draw_unthemed(control);
        HFONT font = default_font;
        if (!e.font.face.empty()) {
            // Points at the layout's 96 pixels an inch: 13.5 points are 18 pixels.
            font = CreateFontW(-int(std::lround(e.font.points * 96.0 / 72.0)), 0, 0, 0, e.font.weight,
                               e.font.italic, FALSE, FALSE, DWORD(e.font.charset), OUT_DEFAULT_PRECIS,
                               CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, utf16(e.font.face).c_str());
            fonts_.push_back(font);
        }
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        if (e.kind != rt::ElementKind::push_button) brushes_[i] = CreateSolidBrush(colour(e.back));
        // Stacking order is the layout's, topmost first; the dialog manager tabs in that order too.
        SetWindowPos(control, above, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        above = control;
    }
    if (first_button) SendMessageW(hwnd_, DM_SETDEFID, WPARAM(kFirstControlId + *first_button), 0);
}

rt::Sprite& Win32Window::sprite(std::size_t element) { return sprites_.at(element); }

rt::Geometry Win32Window::geometry() const {
    RECT r{};
    GetWindowRect(hwnd_, &r);
    auto tw = [](LONG v) { return rt::Twips(v * rt::kTwipsPerPixel); };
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
    ScreenToClient(hwnd_, &p);
    last_pointer_ = p;
    UpdateWindow(hwnd_);
}

void Win32Window::run_due_ticks(std::int64_t now) { ticks_.run_due(now, sink_); }

std::optional<std::int64_t> Win32Window::next_tick() const { return ticks_.next(); }

}  // namespace kestro::win32
