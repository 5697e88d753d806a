// SPDX-License-Identifier: MIT
// kestro as an xscreensaver hack: the same program as the standalone kestro,
// always with its saver command line "/s", shown where the hack's options say
// (hack_options.h): in a window of its own, or drawn into a window another
// program made (the daemon's, the settings program's preview, any window by
// its id, the root window).
//
// One copy per target window: a second hack on the same window of the same X
// server ends at once, while hacks on other windows (the daemon runs one per
// screen) run side by side. A hack in a window of its own is alone there and
// always runs. The per-user rule of the standalone kestro does not apply.
//
// Ends as the saver ends, on SIGTERM, SIGINT or SIGHUP, when its window goes
// away (status 0), after printing its usage (-help) or version (-version)
// with status 0, and with a message and status 1 on a wrong command line, a
// display that cannot be opened, a window that cannot be drawn on, or any
// other X error.
#include <cerrno>   // program_invocation_short_name
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "runtime/common/quoted.h"
#include "runtime/posix/end_signals.h"
#include "runtime/posix/locks/window_lock.h"
#include "runtime/x11/x11_platform.h"
#include "runtime/x11/hack/hosted_window.h"
#include "runtime/x11/hack/hack_options.h"
#include "runtime/x11/xlib/x_errors.h"
#include "runtime/x11/xlib/x_server_name.h"

namespace {

using namespace kestro;
using x11::HackOptions;

constexpr int kOwnWindowWidth = 640, kOwnWindowHeight = 480;

// The window to draw into: the one named on the command line; for -root, the
// daemon's ($XSCREENSAVER_WINDOW), or the root window (empty) without it.
std::optional<unsigned long> target_window(const HackOptions& o) {
    if (o.place == HackOptions::Place::window_id) return o.window_id;
    const char* variable = std::getenv("XSCREENSAVER_WINDOW");
    if (!variable) return std::nullopt;
    const auto id = x11::parse_window_id(variable);
    if (!id) x11::end_with_message("$XSCREENSAVER_WINDOW " + rt::quoted(variable) + " is not a window id");
    return id;
}

// A hack in a window of its own is alone there.
class Alone final : public rt::CopyRule {
public:
    bool other_copy() override { return false; }
    void join() override {}
};

}  // namespace

int main(int argc, char** argv) {
    posix::default_end_signals();
    const HackOptions options = x11::parse_hack_options(std::vector<std::string>(argv + 1, argv + argc));
    if (options.answer != HackOptions::Answer::none) {
        std::fputs(options.answer == HackOptions::Answer::help ? x11::kHackUsage : "kestro " KESTRO_PROJECT_VERSION "\n",
                   stdout);
        return 0;
    }
    if (!options.error.empty()) {
        std::fprintf(stderr, "%s: %s\n%s", program_invocation_short_name, options.error.c_str(), x11::kHackUsage);
        return 1;
    }
    // Xlib opens $DISPLAY.
    if (options.display) setenv("DISPLAY", options.display->c_str(), 1);
    const std::vector<std::string> saver{"/s"};   // the program's own command line, in every mode

    if (options.place == HackOptions::Place::own_window) {
        const x11::OwnWindow own{"Kestro", kOwnWindowWidth, kOwnWindowHeight};
        Alone alone;
        x11::X11Platform platform(saver, alone, {nullptr, own});
        platform.run();
    }
    auto lent = x11::LentWindow::open(target_window(options));
    // The lock is the server's, however the display was spelt.
    const std::string display = lent->display_name();
    posix::WindowLock lock(posix::LockPlaces::from_environment(), x11::x_server_name(display).value_or(display),
                          lent->id());
    x11::X11Platform platform(saver, lock, {std::move(lent), std::nullopt});
    platform.run();
}
