// SPDX-License-Identifier: MIT
#include "runtime/x11/xlib/x_dpi.h"

#include <X11/Xresource.h>

#include <cstdlib>
#include <string>

namespace kestro::fltk {

// Parses the resource string the server sent when the connection opened into a fresh database on
// each call, and answers 0 whenever a step finds nothing.
double xft_dpi(Display* display) {
    const char* resources = XResourceManagerString(display);
    if (!resources) return 0;
    XrmInitialize();
    XrmDatabase database = XrmGetStringDatabase(resources);
    if (!database) return 0;
    char* type = nullptr;
    XrmValue value{};
    double dpi = 0;
    if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr) {
        const std::string text(value.addr, value.size ? value.size - 1 : 0);   // the size counts the final NUL
        char* end = nullptr;
        const double read = std::strtod(text.c_str(), &end);
        // Only a value that strtod reads whole counts, so "144" gives 144 while "96x" or an empty
        // value leave 0.
        if (end != text.c_str() && *end == '\0') dpi = read;
    }
    XrmDestroyDatabase(database);
    return dpi;
}

}  // namespace kestro::fltk
