// SPDX-License-Identifier: MIT
#include "runtime/x11/xlib/x_monitors.h"

#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>

namespace kestro::fltk {
namespace {

using rt::PixelRect;

std::vector<PixelRect> randr_monitors(Display* display, int screen) {
    int event_base = 0, error_base = 0, major = 0, minor = 0;
    if (!XRRQueryExtension(display, &event_base, &error_base)) return {};
    // Monitors came with RandR 1.5.
    if (!XRRQueryVersion(display, &major, &minor) || major < 1 || (major == 1 && minor < 5)) return {};
    int count = 0;
    XRRMonitorInfo* info = XRRGetMonitors(display, RootWindow(display, screen), True, &count);
    std::vector<PixelRect> monitors;
    if (!info) return monitors;
    for (int i = 0; i < count; ++i) {
        const PixelRect r{info[i].x, info[i].y, info[i].width, info[i].height};
        if (r.empty()) continue;
        if (info[i].primary)
            monitors.insert(monitors.begin(), r);
        else
            monitors.push_back(r);
    }
    XRRFreeMonitors(info);
    return monitors;
}

std::vector<PixelRect> xinerama_heads(Display* display) {
    int event_base = 0, error_base = 0;
    if (!XineramaQueryExtension(display, &event_base, &error_base) || !XineramaIsActive(display)) return {};
    int count = 0;
    XineramaScreenInfo* heads = XineramaQueryScreens(display, &count);
    std::vector<PixelRect> monitors;
    if (!heads) return monitors;
    for (int i = 0; i < count; ++i) {
        const PixelRect r{heads[i].x_org, heads[i].y_org, heads[i].width, heads[i].height};
        if (!r.empty()) monitors.push_back(r);
    }
    XFree(heads);
    return monitors;
}

}  // namespace

std::vector<PixelRect> x_monitors(Display* display, int screen) {
    std::vector<PixelRect> monitors = randr_monitors(display, screen);
    std::vector<PixelRect> heads = xinerama_heads(display);
    if (heads.size() > monitors.size()) monitors = std::move(heads);
    if (monitors.empty()) monitors.push_back({0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)});
    return monitors;
}

bool watch_monitor_changes(Display* display, Window root) {
    int event_base = 0, error_base = 0;
    if (!XRRQueryExtension(display, &event_base, &error_base)) return false;
    XRRSelectInput(display, root, RRScreenChangeNotifyMask);
    return true;
}

bool is_monitor_change(Display* display, XEvent& event) {
    int event_base = 0, error_base = 0;
    if (!XRRQueryExtension(display, &event_base, &error_base)) return false;
    if (event.type != event_base + RRScreenChangeNotify) return false;
    XRRUpdateConfiguration(&event);   // DisplayWidth and DisplayHeight follow only through this
    return true;
}

}  // namespace kestro::fltk
