// SPDX-License-Identifier: MIT
#include "runtime/x11/xlib/x_monitors.h"

#include <X11/Xlib-xcb.h>
#include <xcb/randr.h>
#include <xcb/xcb.h>
#include <xcb/xinerama.h>

#include <cstdlib>
#include <cstring>
#include <memory>

// Last: Xlib's internals, for XESetWireToEvent and the event's serial number.
#include <X11/Xlibint.h>

namespace kestro::x11 {
namespace {

using rt::PixelRect;

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeReply>;

// An answer, or none when the server answered with an error. Errors come back
// here rather than to Xlib's handler, which may end the program on any.
template <class T>
Reply<T> answer(T* reply, xcb_generic_error_t* error) {
    std::free(error);
    return Reply<T>(reply);
}

// Both questions go out together, so both answers take one round trip; xcb
// keeps them for the connection's life.
void ask_which_extensions(xcb_connection_t* c) {
    xcb_prefetch_extension_data(c, &xcb_randr_id);
    xcb_prefetch_extension_data(c, &xcb_xinerama_id);
}

const xcb_query_extension_reply_t* present(xcb_connection_t* c, xcb_extension_t* extension) {
    const xcb_query_extension_reply_t* reply = xcb_get_extension_data(c, extension);
    return reply && reply->present ? reply : nullptr;
}

// Every question of a reading is asked before the first answer is read.
struct Questions {
    bool randr = false, xinerama = false;
    xcb_randr_query_version_cookie_t version{};
    xcb_randr_get_monitors_cookie_t monitors{};
    xcb_xinerama_is_active_cookie_t active{};
    xcb_xinerama_query_screens_cookie_t heads{};
};

Questions ask(xcb_connection_t* c, xcb_window_t root) {
    ask_which_extensions(c);
    Questions q;
    q.randr = present(c, &xcb_randr_id);
    q.xinerama = present(c, &xcb_xinerama_id);
    if (q.randr) {
        q.version = xcb_randr_query_version(c, 1, 5);
        // Monitors came with RandR 1.5. An older server answers with an
        // error, dropped: asking at once saves waiting for its version first.
        q.monitors = xcb_randr_get_monitors(c, root, 1);
    }
    if (q.xinerama) {
        q.active = xcb_xinerama_is_active(c);
        q.heads = xcb_xinerama_query_screens(c);
    }
    return q;
}

std::vector<PixelRect> randr_monitors(xcb_connection_t* c, const Questions& q) {
    if (!q.randr) return {};
    xcb_generic_error_t* error = nullptr;
    const auto version = answer(xcb_randr_query_version_reply(c, q.version, &error), error);
    error = nullptr;
    const auto listed = answer(xcb_randr_get_monitors_reply(c, q.monitors, &error), error);
    if (!version || !listed) return {};
    if (version->major_version < 1 || (version->major_version == 1 && version->minor_version < 5)) return {};
    std::vector<PixelRect> monitors;
    for (auto it = xcb_randr_get_monitors_monitors_iterator(listed.get()); it.rem; xcb_randr_monitor_info_next(&it)) {
        const PixelRect r{it.data->x, it.data->y, it.data->width, it.data->height};
        if (r.empty()) continue;
        if (it.data->primary)
            monitors.insert(monitors.begin(), r);
        else
            monitors.push_back(r);
    }
    return monitors;
}

std::vector<PixelRect> xinerama_heads(xcb_connection_t* c, const Questions& q) {
    if (!q.xinerama) return {};
    xcb_generic_error_t* error = nullptr;
    const auto active = answer(xcb_xinerama_is_active_reply(c, q.active, &error), error);
    error = nullptr;
    const auto listed = answer(xcb_xinerama_query_screens_reply(c, q.heads, &error), error);
    if (!active || !active->state || !listed) return {};
    const xcb_xinerama_screen_info_t* heads = xcb_xinerama_query_screens_screen_info(listed.get());
    std::vector<PixelRect> monitors;
    for (int i = 0; i < xcb_xinerama_query_screens_screen_info_length(listed.get()); ++i) {
        const PixelRect r{heads[i].x_org, heads[i].y_org, heads[i].width, heads[i].height};
        if (!r.empty()) monitors.push_back(r);
    }
    return monitors;
}

int screen_change_type(const xcb_query_extension_reply_t& randr) {
    return randr.first_event + XCB_RANDR_SCREEN_CHANGE_NOTIFY;
}

// Xlib's Screen holds the screen's size (DisplayWidth, DisplayHeight) as it
// was at the connection's start, and nothing in Xlib changes it: a RandR
// library brought it up to date from this notification, and so does this.
// The server gives the size as the screen's before its rotation, so a screen
// turned a quarter has its width and height the other way round.
void follow_screen_size(Display* display, const xcb_randr_screen_change_notify_event_t& change) {
    for (int i = 0; i < ScreenCount(display); ++i) {
        if (RootWindow(display, i) != change.root) continue;
        Screen* screen = ScreenOfDisplay(display, i);
        const bool turned = change.rotation & (XCB_RANDR_ROTATION_ROTATE_90 | XCB_RANDR_ROTATION_ROTATE_270);
        screen->width = turned ? change.height : change.width;
        screen->height = turned ? change.width : change.height;
        screen->mwidth = turned ? change.mheight : change.mwidth;
        screen->mheight = turned ? change.mwidth : change.mheight;
    }
}

// Xlib queues only the events it can convert from the wire, and it drops an
// extension's events unless a converter was set for their type. This one
// makes the notification an event of its type for the root window it was
// asked for (the rest of the event's fields are not read), and brings the
// screen's size up to date as it reads it, before anyone handles it.
Bool keep_screen_change(Display* display, XEvent* event, xEvent* wire) {
    xcb_randr_screen_change_notify_event_t change;
    static_assert(sizeof change == sizeof *wire);
    std::memcpy(&change, wire, sizeof change);
    *event = XEvent{};
    event->xany.type = change.response_type & 0x7f;
    event->xany.serial = _XSetLastRequestRead(display, reinterpret_cast<xGenericReply*>(wire));
    event->xany.send_event = (change.response_type & 0x80) != 0;
    event->xany.display = display;
    event->xany.window = change.request_window;
    follow_screen_size(display, change);
    return True;
}

}  // namespace

std::vector<PixelRect> x_monitors(Display* display, int screen) {
    xcb_connection_t* c = XGetXCBConnection(display);
    const Questions q = ask(c, xcb_window_t(RootWindow(display, screen)));
    std::vector<PixelRect> monitors = randr_monitors(c, q);
    std::vector<PixelRect> heads = xinerama_heads(c, q);
    if (heads.size() > monitors.size()) monitors = std::move(heads);
    if (monitors.empty()) monitors.push_back({0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)});
    return monitors;
}

bool watch_monitor_changes(Display* display, int screen) {
    xcb_connection_t* c = XGetXCBConnection(display);
    ask_which_extensions(c);   // Xinerama's answer comes in the same round trip, for x_monitors
    const xcb_query_extension_reply_t* randr = present(c, &xcb_randr_id);
    if (!randr) return false;
    // A library on this connection that converts them already (the dialog
    // toolkit's RandR library) keeps them in its own form: only their type is
    // read here.
    const int type = screen_change_type(*randr);
    const auto previous = XESetWireToEvent(display, type, keep_screen_change);
    if (previous != _XUnknownWireEvent) XESetWireToEvent(display, type, previous);
    xcb_randr_select_input(c, xcb_window_t(RootWindow(display, screen)), XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE);
    return true;
}

// After watch_monitor_changes, xcb knows RandR's events: no round trip.
bool is_monitor_change(Display* display, const XEvent& event) {
    const xcb_query_extension_reply_t* randr = present(XGetXCBConnection(display), &xcb_randr_id);
    return randr && event.type == screen_change_type(*randr);
}

}  // namespace kestro::x11
