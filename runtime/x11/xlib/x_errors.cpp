// SPDX-License-Identifier: MIT
#include "runtime/x11/xlib/x_errors.h"

#include <cerrno>   // program_invocation_short_name
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "runtime/common/quoted.h"

namespace kestro::fltk {
namespace {

Window host_window = None;

bool host_gone(const XErrorEvent& e) {
    return host_window != None && e.resourceid == host_window &&
           (e.error_code == BadWindow || e.error_code == BadDrawable);
}

// As Xlib words it: "BadMatch (invalid parameter attributes) in CopyArea
// (request 62.0) on 0x400003".
std::string describe(Display* d, const XErrorEvent& e) {
    char error[160] = "", request[80] = "";
    XGetErrorText(d, e.error_code, error, sizeof error);
    const std::string code = std::to_string(e.request_code);
    const std::string unnamed = "request " + code;   // an extension's: only its number is known
    XGetErrorDatabaseText(d, "XRequest", code.c_str(), unnamed.c_str(), request, sizeof request);
    char text[400];
    std::snprintf(text, sizeof text, "%s in %s (request %d.%d) on 0x%lx", error, request, e.request_code,
                  e.minor_code, e.resourceid);
    return text;
}

int let_pass(Display*, XErrorEvent*) { return 0; }

bool request_failed = false;
int note_failure(Display*, XErrorEvent*) {
    request_failed = true;
    return 0;
}

int on_error(Display* d, XErrorEvent* e) {
    if (host_gone(*e)) std::_Exit(0);
    end_with_message("X error: " + describe(d, *e));
}

int on_lost_connection(Display* d) {
    end_with_message("lost the connection to the X server " + rt::quoted(DisplayString(d)));
}

// A write to an X server that has gone raises SIGPIPE, which would end the
// program silently before Xlib could report the loss.
void report_lost_connection() {
    std::signal(SIGPIPE, SIG_IGN);
    XSetIOErrorHandler(on_lost_connection);
}

}  // namespace

void end_with_message(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, message.c_str());
    std::_Exit(1);
}

Display* open_display_or_end() {
    Display* display = XOpenDisplay(nullptr);
    if (display) return display;
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) end_with_message("cannot open the display: $DISPLAY is not set");
    end_with_message("cannot open the display " + rt::quoted(XDisplayName(nullptr)));
}

bool window_exists(Display* display, Window window) {
    XSync(display, False);   // an earlier request's error is not this one's
    const auto previous = XSetErrorHandler(note_failure);
    request_failed = false;
    XWindowAttributes attrs{};
    const Status got = XGetWindowAttributes(display, window, &attrs);   // a round trip
    XSetErrorHandler(previous);
    return got && !request_failed;
}

void end_on_lost_connection() {
    XSetErrorHandler(let_pass);
    report_lost_connection();
}

void end_on_x_errors(Window host) {
    host_window = host;
    XSetErrorHandler(on_error);
    report_lost_connection();
}

}  // namespace kestro::fltk
