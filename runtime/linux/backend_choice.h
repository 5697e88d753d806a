// SPDX-License-Identifier: MIT
// Which binding kestro runs on. The saver (/s) runs natively on Wayland where
// a Wayland compositor answers ($WAYLAND_DISPLAY names one that takes the
// connection and offers full-screen surfaces), and on X11 otherwise;
// $KESTRO_BACKEND set to "x11" or "wayland" picks one outright. Everything
// else (the options dialog, the command lines that open nothing) is X11's:
// on a Wayland desktop the dialog shows through Xwayland.
#pragma once

#include <optional>
#include <string>

namespace kestro::entry {

enum class Backend { x11, wayland };

// What $KESTRO_BACKEND asks for: empty when it is unset or empty (kestro
// chooses); a message in `error` for any other value.
std::optional<Backend> forced_backend(const char* value, std::string& error);

// Whether kestro /s asks a Wayland compositor before X11: when $KESTRO_BACKEND
// says wayland, or says nothing and $WAYLAND_DISPLAY names a compositor.
// (Asking takes loading the Wayland binding, which X11 sessions are spared.)
bool asks_wayland_first(std::optional<Backend> forced, const char* wayland_display);

// Said before the options dialog opens nothing on a Wayland desktop without
// Xwayland (no $DISPLAY); empty where X11 is to say what it finds.
std::string dialog_without_x(const char* wayland_display, const char* x_display);

}  // namespace kestro::entry
