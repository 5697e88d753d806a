// SPDX-License-Identifier: MIT
// Input, the same in every binding: the binding reports what its platform saw
// (a key or button going down, where the pointer is, the focus coming or
// going, a push button clicked) and the code here turns it into calls of the
// program's handlers.
//
// A pointer report is a move only when the pointer is somewhere else than at
// the last report: platforms also report the pointer where it already is (a
// window appearing under it, its shape changing, pointer-jiggling tools), and
// the first report only says where it is. Bindings whose platform addresses
// input to a window `report` it to that window, which remembers where the
// pointer was (loaded_window.h); the others route through an InputRouter,
// which sends everything to the window shown last and remembers the place for
// the whole screen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "runtime/runtime.h"

namespace kestro::rt {

class EventLoop;
class LoadedWindow;

// The numbers are part of the web module's interface: its page posts them.
enum class InputKind : std::uint8_t { focus_lost, focus_gained, key_down, button_down, pointer_at, click };

struct Input {
    explicit Input(InputKind k, int x_at = 0, int y_at = 0, std::optional<std::size_t> button = std::nullopt)
        : kind(k), x(x_at), y(y_at), element(button) {}
    static Input clicked(std::optional<std::size_t> button) { return Input(InputKind::click, 0, 0, button); }

    InputKind kind;
    int x, y;                              // pointer_at: the place, in the platform's screen pixels
    std::optional<std::size_t> element;    // click: the push button; empty: the window's default button
};

// Where the pointer was last reported.
class PointerPlace {
public:
    // Notes the place; true when it differs from the last one noted.
    bool moved_to(int x, int y) {
        const bool moved = known_ && (x != x_ || y != y_);
        known_ = true;
        x_ = x;
        y_ = y;
        return moved;
    }

private:
    bool known_ = false;
    int x_ = 0, y_ = 0;
};

// Input a binding's native window heard, addressed to that window (or to a
// cover, which counts as the saver's): a pointer report at the window's last
// place is dropped, anything else calls the handler it stands for.
void report(LoadedWindow& window, const Input& input);

// Calls the handler an input stands for. A pointer_at must be a move already;
// a click without an element goes to the window's default button, if any.
void call_handler(LoadedWindow& window, const Input& input);
// For bindings that hold only the window's sink: a click must name its element.
void call_handler(EventSink& sink, const Input& input);

// For bindings without a native notion of the focused window (the simulator,
// the web page): input goes to the window shown last, while it lives.
class InputRouter {
public:
    explicit InputRouter(const EventLoop& loop) : loop_(loop) {}

    // The window now takes the input. A modal window opens active and takes
    // the focus if the screen has it; its focus_gained comes with the next
    // `take_pending`.
    void shown(const LoadedWindow& window, ShowStyle style, bool screen_has_focus = true);
    // The focus_gained a modal show left pending, if any.
    std::optional<Input> take_pending();
    // Calls the handler of `input` in the focused window, first telling
    // `heard` (which may trace it) of every input that stands for a handler,
    // whether or not a window is there to take it. A pointer that did not move
    // is dropped unheard.
    template <typename Heard>
    void route(const Input& input, Heard heard) {
        if (input.kind == InputKind::pointer_at && !pointer_.moved_to(input.x, input.y)) return;
        heard(input);
        if (LoadedWindow* window = focused()) call_handler(*window, input);
    }
    // Where the pointer is before any report (as a native show would query it).
    void pointer_seen(int x, int y) { pointer_.moved_to(x, y); }

private:
    LoadedWindow* focused() const;

    const EventLoop& loop_;
    const LoadedWindow* focus_ = nullptr;
    bool focus_gained_pending_ = false;
    PointerPlace pointer_;
};

}  // namespace kestro::rt
