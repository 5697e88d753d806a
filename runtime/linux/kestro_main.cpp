// SPDX-License-Identifier: MIT
// kestro, the Linux product, with the program's own command line ("/s",
// "/c"): the saver on Wayland or X11 (backend_choice.h), the dialog on X11.
// The Wayland binding is a module, loaded only for a saver that asks a
// Wayland compositor (runtime/wayland/saver_module.h), so that kestro on X11
// links and maps no Wayland library.
// The xscreensaver hack is runtime/x11/hack/hack_main.cpp.
//
// Every copy runs Main, then keeps the loop going while a window is loaded; one
// that opens a window or asks about other copies takes its share of the
// per-user lock (single_copy.h) then, whichever binding it runs on, so one
// saver runs at a time across both. The program ends at once on the end it
// asks for, on SIGTERM, SIGINT or SIGHUP (their default action: no handler
// runs, so nothing can hang), and when its display server goes.
//
// For a person at a terminal, --help and -h print the usage, and any other
// command line that opens nothing says in one line how to start it
// (kestro_usage.h); neither touches a display.
#include <cerrno>   // program_invocation_short_name
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "runtime/linux/backend_choice.h"
#include "runtime/linux/kestro_usage.h"
#include "runtime/posix/end_signals.h"
#include "runtime/posix/locks/single_copy.h"
#include "runtime/x11/x11_platform.h"
#if KESTRO_WAYLAND
#include "runtime/posix/program_module.h"
#include "runtime/wayland/saver_module.h"
#endif

namespace {

void say(const std::string& line) { std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, line.c_str()); }

[[noreturn]] void end_saying(const std::string& line) {
    say(line);
    std::exit(1);
}

// The saver on Wayland, when kestro /s should run there and can: returns
// only when it is to run on X11. The binding is a module (saver_module.h),
// loaded only to ask the compositor, and given back when none answers.
void run_saver_on_wayland_if_wanted(const std::vector<std::string>& args, kestro::posix::SingleCopy& lock) {
    std::string error;
    const auto forced = kestro::entry::forced_backend(std::getenv("KESTRO_BACKEND"), error);
    if (!error.empty()) end_saying(error);
    if (!kestro::entry::asks_wayland_first(forced, std::getenv("WAYLAND_DISPLAY"))) return;
    const bool named = forced == kestro::entry::Backend::wayland;
#if KESTRO_WAYLAND
    std::string why;
    kestro::posix::ProgramModule module = kestro::posix::load_program_module("kestro-wayland.so", "kestro_wayland_saver", why);
    if (!module.entry) {
        // A broken install: said, and on a Wayland desktop with Xwayland
        // the saver still runs, unless Wayland was asked for by name.
        if (named) end_saying("cannot load the Wayland binding " + why);
        say("cannot load the Wayland binding " + why + "; the saver runs on X11");
        return;
    }
    reinterpret_cast<decltype(&kestro_wayland_saver)>(module.entry)(args, lock, why);
    kestro::posix::unload_program_module(module);
    if (named) end_saying("KESTRO_BACKEND=wayland, but " + why);
#else
    (void)args;
    (void)lock;
    if (named) end_saying("KESTRO_BACKEND=wayland, but this kestro was built without Wayland");
#endif
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (kestro::entry::asks_for_usage(args)) {
        std::fputs(kestro::entry::kKestroUsage, stdout);
        return 0;
    }
    kestro::posix::default_end_signals();
    kestro::posix::SingleCopy lock(kestro::posix::LockPlaces::from_environment());
    if (args == std::vector<std::string>{"/s"}) run_saver_on_wayland_if_wanted(args, lock);
    if (args == std::vector<std::string>{"/c"}) {
        const std::string no_x = kestro::entry::dialog_without_x(std::getenv("WAYLAND_DISPLAY"), std::getenv("DISPLAY"));
        if (!no_x.empty()) end_saying(no_x);
    }
    kestro::x11::X11Platform platform(args, lock);
    platform.say_when_nothing_opens(kestro::entry::kHowToStart);
    platform.run();
}
