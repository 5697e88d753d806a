// SPDX-License-Identifier: MIT
#include "runtime/linux/backend_choice.h"

#include <string_view>

namespace kestro::entry {

std::optional<Backend> forced_backend(const char* value, std::string& error) {
    // A null pointer is read as empty, so unset and empty both leave the choice to kestro.
    const std::string_view v = value ? value : "";
    if (v.empty()) return std::nullopt;
    if (v == "x11") return Backend::x11;
    if (v == "wayland") return Backend::wayland;
    // Any other spelling, "X11" included, fills error yet still returns nullopt, so callers must
    // check error.
    error = "KESTRO_BACKEND is \"" + std::string(v) + "\": it takes x11 or wayland";
    return std::nullopt;
}

bool asks_wayland_first(std::optional<Backend> forced, const char* wayland_display) {
    if (forced) return forced == Backend::wayland;
    // A set but empty $WAYLAND_DISPLAY counts as none.
    return wayland_display && *wayland_display;
}

std::string dialog_without_x(const char* wayland_display, const char* x_display) {
    // Speaks only when a Wayland display is named and $DISPLAY is unset or empty.
    if (!wayland_display || !*wayland_display || (x_display && *x_display)) return {};
    return "the options dialog needs X11, and this Wayland desktop has no Xwayland ($DISPLAY is not set)";
}

}  // namespace kestro::entry
