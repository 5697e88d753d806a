// SPDX-License-Identifier: MIT
#include "runtime/x11/kestro_usage.h"

namespace kestro::fltk {

bool asks_for_usage(const std::vector<std::string>& args) {
    return args.size() == 1 && (args[0] == "--help" || args[0] == "-h");
}

// The hack's place is where the install puts it (KESTRO_HACK_PROGRAM, from
// the build's prefix), as the manual page names it.
const char* const kKestroUsage =
    "usage: kestro /s | /c\n"
    "  /s   run the screen saver: black over every monitor, the figure on the\n"
    "       primary one; the fourth key press, click or pointer move ends it\n"
    "  /c   show the options dialog (there are no options)\n"
    "Any other command line ends kestro at once, without a window.\n"
    "Under xscreensaver, MATE's saver and xsecurelock the saver runs as the hack\n"
    KESTRO_HACK_PROGRAM ", with options of its own (-help).\n"
    "More in the manual pages kestro(6) and kestro-xscreensaver(1).\n";

const char* const kHowToStart = "start it as \"kestro /s\" (the saver) or \"kestro /c\" (its options); "
                                "\"kestro --help\" says more";

}  // namespace kestro::fltk
