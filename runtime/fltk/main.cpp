// SPDX-License-Identifier: MIT
// kestro: the program on the FLTK binding, for Linux/X11, with the program's
// own command line ("/s", "/c"). The xscreensaver hack is hack/hack_main.cpp.
//
// Every copy runs Main, then keeps the loop going while a window is loaded; one
// that opens a window or asks about other copies takes its share of the
// per-user lock (single_copy.h) then. The program ends at once on the end it
// asks for, on SIGTERM, SIGINT or SIGHUP (their default action: no handler
// runs, so nothing can hang), and when the X connection is lost.
#include <string>
#include <vector>

#include "runtime/fltk/end_signals.h"
#include "runtime/fltk/fltk_platform.h"
#include "runtime/fltk/single_copy.h"

int main(int argc, char** argv) {
    kestro::fltk::default_end_signals();
    kestro::fltk::SingleCopy lock(kestro::fltk::LockPlaces::from_environment());
    kestro::fltk::FltkPlatform platform(std::vector<std::string>(argv + 1, argv + argc), lock);
    platform.run();
}
