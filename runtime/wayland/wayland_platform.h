// SPDX-License-Identifier: MIT
// The Wayland binding's platform: kestro /s natively on a Wayland compositor.
//
// One full-screen surface per output (output_surface.h): the saver's sprites
// on the first output the compositor announces (Wayland names no primary
// output; the first is the one desktops list first), black on every other,
// the pointer hidden over all of them. Outputs that come or go are followed
// at once: a new one gets its cover, and when the saver's output goes, the
// next becomes the saver's. The program's screen is the saver's output in
// program pixels: its device pixels over the scale of surface_scale.h.
//
// Input from every seat goes through the one entry of runtime/common/input.h:
// key presses (repeating while held), button presses and touches, pointer
// moves (a report of the same place is no move) on any of the surfaces. The
// focus: the saver counts as focused once shown; losing the keyboard from all
// its surfaces is losing the focus, and getting it back is regaining it (the
// program starts its dance again). A compositor without a keyboard never
// takes the focus away.
//
// The loop: the common one; the pump dispatches what libwayland has read, the
// sleep flushes and polls the connection until the next deadline (a step, a
// tick or a key's repeat), and reads what came. A lost connection or a
// protocol error ends the program with a message naming the compositor
// (status 1); so do SIGTERM, SIGINT and SIGHUP (the entry's).
//
// Limits: only the saver (a window of sprites); a surface's output is the one
// it was asked for.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runtime/common/copy_rule.h"
#include "runtime/common/input.h"
#include "runtime/posix/posix_platform.h"
#include "runtime/runtime.h"
#include "runtime/wayland/output_surface.h"
#include "runtime/wayland/seat_input.h"
#include "runtime/wayland/wl_connection.h"

namespace kestro::wl {

class WaylandWindow;

class WaylandPlatform final : public posix::PosixPlatform, private ConnectionListener, private InputTarget {
public:
    // `args`: the arguments after the program name; `connection`: an open one.
    WaylandPlatform(const std::vector<std::string>& args, rt::CopyRule& copies, std::unique_ptr<Connection> connection);
    ~WaylandPlatform() override;

    rt::ScreenSize screen_size() const override;
    std::unique_ptr<rt::Form> load_window(const rt::WindowLayout& layout, rt::EventSink& sink) override;
    void show_window(rt::Form& window, rt::ShowStyle style) override;
    [[noreturn]] void end_program(rt::EndCause cause) override;

private:
    // The first output the compositor described; waits for one if there is none yet.
    const Output& primary() const;
    // Its size in program pixels, before a surface on it is configured.
    Size expected_screen(const Output& output) const;
    // One surface per output, the saver's on the first.
    void arrange();
    // For a recording: the saver's scale and the outputs.
    void note_outputs();
    OutputSurface* saver_surface() const;
    [[noreturn]] void lost() const;
    static void closed(void* platform);

    // ConnectionListener
    void output_ready(Output& output) override;
    void output_gone(Output& output) override;
    // InputTarget
    bool ours(const wl_surface* surface) const override;
    std::pair<int, int> origin(const wl_surface* surface) const override;
    void input(const rt::Input& input) override;

    // rt::LoopHost
    void pump() override;
    void draw() override;
    void sleep() override;
    void follow_focus();

    std::unique_ptr<Connection> connection_;
    WaylandWindow* saver_ = nullptr;
    bool shown_ = false;
    std::vector<std::unique_ptr<OutputSurface>> surfaces_;   // in the order of the outputs
    rt::PointerPlace pointer_;
    bool focused_ = false;       // as the program was last told
    bool had_keyboard_ = false;  // as the seats said at the last pump
};

}  // namespace kestro::wl
