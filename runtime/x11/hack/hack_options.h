// SPDX-License-Identifier: MIT
// The xscreensaver hack's command line, as xscreensaver's own hacks read theirs:
//
//   -root            draw into $XSCREENSAVER_WINDOW, or into the root window
//                    when the variable is not set
//   -window          draw into a normal window of its own (the default)
//   -window-id ID    draw into the window ID ("0x" and hexadecimal, or
//                    decimal); wins over -root, -window and the variable
//   -display DPY     the X display, in place of $DISPLAY
//   -help            print the usage and end
//   -version         print the version and end
//
// Every option may be written with two hyphens as well: the daemon itself
// rewrites "-root" to "--root", and the settings program appends
// "--window-id 0x..." to the command it previews. Of -root and -window, the
// last one given counts.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kestro::fltk {

struct HackOptions {
    enum class Place { own_window, root, window_id };
    enum class Answer { none, help, version };   // what to print and end with, status 0
    Answer answer = Answer::none;
    Place place = Place::own_window;
    unsigned long window_id = 0;           // with Place::window_id
    std::optional<std::string> display;
    std::string error;                     // not empty: the command line is wrong, and why
};

// `args`: the arguments after the program name.
HackOptions parse_hack_options(const std::vector<std::string>& args);

// The usage: printed for -help, and after an error.
extern const char* const kHackUsage;

}  // namespace kestro::fltk
