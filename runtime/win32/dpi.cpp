// SPDX-License-Identifier: MIT
#include "runtime/win32/dpi.h"

#include "runtime/common/display_scale.h"

namespace kestro::win32 {
namespace {

template <typename Fn>
Fn look_up(const wchar_t* library, const char* name) {
    // Loaded once and kept: a second load only counts a reference.
    const HMODULE module = LoadLibraryW(library);
    return module ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

UINT system_dpi() {
    const HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return UINT(dpi);
}

// The rule takes the monitor's size too (display_scale.h).
int scale_on(HMONITOR monitor, UINT dpi) {
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (!GetMonitorInfoW(monitor, &info))
        info.rcMonitor = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    const RECT& r = info.rcMonitor;
    return rt::display_scale(dpi, int(r.right - r.left), int(r.bottom - r.top));
}

}  // namespace

int monitor_scale(HMONITOR monitor) {
    using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
    const auto get_dpi_for_monitor = look_up<GetDpiForMonitorFn>(L"shcore.dll", "GetDpiForMonitor");
    constexpr int kEffectiveDpi = 0;   // MDT_EFFECTIVE_DPI: the DPI the user set for the monitor
    UINT x = 0, y = 0;
    if (!get_dpi_for_monitor || get_dpi_for_monitor(monitor, kEffectiveDpi, &x, &y) != S_OK) x = system_dpi();
    return scale_on(monitor, x);
}

int scale_at(UINT dpi, const RECT& window) { return scale_on(MonitorFromRect(&window, MONITOR_DEFAULTTONEAREST), dpi); }

int primary_scale() { return monitor_scale(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY)); }

}  // namespace kestro::win32
