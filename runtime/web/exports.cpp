// SPDX-License-Identifier: MIT
// The web module's entry points, which the page calls. Each instance of the
// module runs one program: the page makes a new instance to run it again.
#include <cstddef>
#include <cstdio>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "runtime/common/display_scale.h"
#include "runtime/common/sim_options.h"
#include "runtime/web/host_lines.h"
#include "runtime/web/virtual_clock.h"
#include "runtime/web/web_platform.h"

// The page's copy of rt::InputKind's numbers, read from its module by the build.
#include "page_inputs.h"

static_assert(KESTRO_PAGE_INPUT_focusLost == int(kestro::rt::InputKind::focus_lost) &&
                  KESTRO_PAGE_INPUT_focusGained == int(kestro::rt::InputKind::focus_gained) &&
                  KESTRO_PAGE_INPUT_keyDown == int(kestro::rt::InputKind::key_down) &&
                  KESTRO_PAGE_INPUT_buttonDown == int(kestro::rt::InputKind::button_down) &&
                  KESTRO_PAGE_INPUT_pointerAt == int(kestro::rt::InputKind::pointer_at) &&
                  KESTRO_PAGE_INPUT_click == int(kestro::rt::InputKind::click),
              "host/kestro.js numbers its inputs unlike rt::InputKind");

#define KESTRO_EXPORT(name) extern "C" __attribute__((export_name(#name)))

namespace {

using kestro::web::WebPlatform;

// What main's locals would be, were there a main that could block.
struct Session {
    kestro::web::HostLines lines;
    std::ostream trace{&lines};
    WebPlatform platform;
    std::unique_ptr<kestro::rt::Program> program;
    Session(std::string command_line, bool traced, bool recorded)
        : platform(std::move(command_line), traced ? &trace : nullptr, recorded) {}
};
std::unique_ptr<Session> session;
std::vector<char> buffer;   // where the page writes text for the calls below
kestro::sim::Options options;   // as kestro_read_options read them last

// The buffer as arguments, each ended by a NUL.
std::vector<std::string> buffer_args() {
    std::vector<std::string> args;
    std::string arg;
    for (char c : buffer) {
        if (c != '\0') {
            arg.push_back(c);
            continue;
        }
        args.push_back(std::exchange(arg, {}));
    }
    return args;
}

}  // namespace

// Room for `size` bytes of text from the page.
KESTRO_EXPORT(kestro_buffer) char* kestro_buffer(std::size_t size) {
    buffer.assign(size, '\0');
    return buffer.data();
}

// Runs the program on the page's clock with the command line in the buffer,
// traced and recorded if asked; returns the time of the next call, or a
// negative number when none is due.
KESTRO_EXPORT(kestro_start) double kestro_start(int traced, int recorded) {
    session = std::make_unique<Session>(std::string(buffer.begin(), buffer.end()), traced != 0, recorded != 0);
    session->program = kestro::rt::make_program(session->platform.program_platform());
    return session->platform.start(*session->program);
}

// Rounds due by now; returns as kestro_start.
KESTRO_EXPORT(kestro_run) double kestro_run() { return session->platform.run(); }

// A raw input (kestro::rt::InputKind) for the next pass: a click names its
// push button in `a` (-1: the default button), a pointer report its place in
// `a` and `b`.
KESTRO_EXPORT(kestro_post) void kestro_post(int kind, int a, int b) {
    using kestro::rt::InputKind;
    kestro::rt::Input input(static_cast<InputKind>(kind));
    if (input.kind == InputKind::pointer_at) {
        input.x = a;
        input.y = b;
    } else if (input.kind == InputKind::click && a >= 0) {
        input.element = std::size_t(a);
    }
    session->platform.post(input);
}

// The close box of a window: the program ends, as it does on the desktop.
KESTRO_EXPORT(kestro_close) void kestro_close() { session->platform.end_program(kestro::rt::EndCause::no_window); }

KESTRO_EXPORT(kestro_screen_changed) void kestro_screen_changed() { session->platform.screen_changed(); }

// Reads kestro-sim's options in the buffer, each ended by a NUL, with
// kestro-sim's rules and limits: the page's query goes through here in every
// mode. Returns 0, or 2 after saying on standard error why they cannot be read.
KESTRO_EXPORT(kestro_read_options) int kestro_read_options() {
    const kestro::sim::ParsedOptions parsed = kestro::sim::parse_options(buffer_args());
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "%s\n", parsed.error.c_str());
        return 2;
    }
    options = parsed.options;
    return 0;
}

// The display's scale (display_scale.h), the one rule of every binding: for
// the page's devicePixelRatio, on a viewport of this many device pixels.
KESTRO_EXPORT(kestro_display_scale) int kestro_display_scale(double ratio, int width, int height) {
    return kestro::rt::display_scale(ratio * kestro::rt::kBaseDpi, width, height);
}

// The screen the options read last give, in pixels.
KESTRO_EXPORT(kestro_option_width) int kestro_option_width() { return options.width_px; }
KESTRO_EXPORT(kestro_option_height) int kestro_option_height() { return options.height_px; }

// The virtual-clock test mode, on the options kestro_read_options read.
KESTRO_EXPORT(kestro_simulate) void kestro_simulate() { kestro::web::run_virtual_clock(options); }
