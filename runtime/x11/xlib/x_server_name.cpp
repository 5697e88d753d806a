// SPDX-License-Identifier: MIT
#include "runtime/x11/xlib/x_server_name.h"

#include <xcb/xcb.h>

#include <cctype>
#include <cstdlib>

namespace kestro::fltk {

std::optional<std::string> x_server_name(const std::string& display) {
    // Xlib connects through xcb, which reads the name with this very function.
    char* host = nullptr;
    int number = 0, screen = 0;
    if (!xcb_parse_display(display.c_str(), &host, &number, &screen)) return std::nullopt;
    std::string name = host;
    std::free(host);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name == "unix") name.clear();   // xcb's own word for the local socket
    return name + ":" + std::to_string(number);
}

}  // namespace kestro::fltk
