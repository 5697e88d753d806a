// SPDX-License-Identifier: MIT
#include "runtime/x11/hack/hack_options.h"

#include <string_view>

#include "runtime/common/quoted.h"
#include "runtime/x11/hack/hosted_window.h"

namespace kestro::fltk {

const char* const kHackUsage =
    "usage: kestro [-root | -window | -window-id ID] [-display DPY]\n"
    "       kestro -help | -version\n"
    "  -root           draw into $XSCREENSAVER_WINDOW, or the root window without it\n"
    "  -window         draw into a window of its own (the default)\n"
    "  -window-id ID   draw into the window ID, in hexadecimal (0x...) or decimal\n"
    "  -display DPY    the X display to use\n"
    "  -help           print this usage\n"
    "  -version        print the version\n"
    "Options may also be written with two hyphens.\n";

// Reads the arguments left to right and stops at the first error, so `error` names only the first
// wrong argument; a -window-id with a valid value wins over -root and -window wherever it stands,
// e.g. "-window-id 0x2a -root" still gives Place::window_id.
HackOptions parse_hack_options(const std::vector<std::string>& args) {
    HackOptions o;
    bool by_id = false;
    auto own_window_or_root = HackOptions::Place::own_window;
    for (std::size_t i = 0; i < args.size() && o.error.empty(); ++i) {
        std::string_view option = args[i];
        // Dropping one hyphen turns "--root" into "-root"; "---root" becomes "--root" and is
        // reported as unknown.
        if (option.starts_with("--")) option.remove_prefix(1);
        // A value-taking option given as the last argument has no value and falls through to the
        // "needs a value" branch.
        const bool has_value = i + 1 < args.size();
        if (option == "-help" || option == "-version") {
            // The first of them counts; the rest of the line is not looked at.
            o.answer = option == "-help" ? HackOptions::Answer::help : HackOptions::Answer::version;
            return o;
        } else if (option == "-root") {
            own_window_or_root = HackOptions::Place::root;
        } else if (option == "-window") {
            own_window_or_root = HackOptions::Place::own_window;
        } else if (option == "-window-id" && has_value) {
            // The ++i consumes the value, so the loop never reads it as an option.
            const std::string& text = args[++i];
            const auto id = parse_window_id(text);
            if (id) {
                by_id = true;
                o.window_id = *id;
            } else {
                o.error = rt::quoted(text) + " is not a window id";
            }
        } else if (option == "-display" && has_value) {
            o.display = args[++i];
        } else if (option == "-window-id" || option == "-display") {
            o.error = rt::quoted(args[i]) + " needs a value";
        } else {
            o.error = "unknown option " + rt::quoted(args[i]);
        }
    }
    // A later valid -window-id replaces an earlier one's id.
    o.place = by_id ? HackOptions::Place::window_id : own_window_or_root;
    return o;
}

}  // namespace kestro::fltk
