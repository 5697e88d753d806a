// SPDX-License-Identifier: MIT
// kestro: the program on the FLTK binding, for Linux/X11, with the program's
// own command line ("/s", "/c"). The xscreensaver hack is hack/hack_main.cpp.
//
// Every copy runs Main, then keeps the loop going while a window is loaded; one
// that opens a window or asks about other copies takes its share of the
// per-user lock (single_copy.h) then. The program ends at once on the end it
// asks for, on SIGTERM, SIGINT or SIGHUP (their default action: no handler
// runs, so nothing can hang), and when the X connection is lost.
//
// For a person at a terminal, --help and -h print the usage, and any other
// command line that opens nothing says in one line how to start it
// (kestro_usage.h); neither touches the display.
#include <cstdio>
#include <string>
#include <vector>

#include "runtime/x11/end_signals.h"
#include "runtime/x11/x11_platform.h"
#include "runtime/x11/kestro_usage.h"
#include "runtime/x11/locks/single_copy.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (kestro::fltk::asks_for_usage(args)) {
        std::fputs(kestro::fltk::kKestroUsage, stdout);
        return 0;
    }
    kestro::fltk::default_end_signals();
    kestro::fltk::SingleCopy lock(kestro::fltk::LockPlaces::from_environment());
    kestro::fltk::FltkPlatform platform(args, lock);
    platform.say_when_nothing_opens(kestro::fltk::kHowToStart);
    platform.run();
}
