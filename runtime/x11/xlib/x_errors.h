// SPDX-License-Identifier: MIT
// How kestro ends on X errors, in place of Xlib's default (print, then
// exit(1) through atexit handlers) and FLTK's (print a warning and carry on
// drawing into whatever failed, or end without a word on a lost connection).
//
// The saver and the dialog let X errors pass, as the program reports nothing
// of its own; but a display that cannot be opened, or a connection lost, ends
// them with one line on standard error naming the display, and status 1.
//
// As a hack:
// A hack draws into a window that belongs to someone else, who may destroy it
// at any moment: the xscreensaver daemon when it unblanks, the settings
// program when its preview changes. Then the hack's work is over, and it ends
// as the saver ends: at once, with status 0, silently. A window that is not
// there when the hack starts is the caller's mistake, said as any other.
// Any other error is a fault of kestro's own requests: it says on standard
// error what failed and ends with status 1. So does a lost connection to the
// X server.
//
// Xlib calls its handlers with no context of ours, so the host window's id is
// kept in this file: the one X error policy the process has.
#pragma once

#include <X11/Xlib.h>

#include <string>

namespace kestro::fltk {

// Says on standard error what failed, and ends the program with status 1.
[[noreturn]] void end_with_message(const std::string& message);

// Opens $DISPLAY, or ends the program with a message saying it cannot.
Display* open_display_or_end();

// From now on X errors pass unreported, and a lost connection ends the
// program with a message and 1.
void end_on_lost_connection();

// Whether `window` is there now, on a display whose errors no handler of
// this file handles yet.
bool window_exists(Display* display, Window window);

// From now on, BadWindow and BadDrawable on `host` end the program with 0;
// every other error, and a lost connection, with a message and 1.
void end_on_x_errors(Window host);

// As above, for a program that draws into a window of its own only: every
// error is a fault.
inline void end_on_any_x_error() { end_on_x_errors(None); }

}  // namespace kestro::fltk
