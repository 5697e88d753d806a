// SPDX-License-Identifier: MIT
#include "runtime/common/input.h"

#include <utility>

#include "runtime/common/event_loop.h"
#include "runtime/common/loaded_window.h"

namespace kestro::rt {

// Each input kind maps to one handler. A click with no element does nothing here, because a bare
// sink has no default button.
void call_handler(EventSink& sink, const Input& input) {
    switch (input.kind) {
        case InputKind::focus_lost: sink.focus_lost(); break;
        case InputKind::focus_gained: sink.focus_gained(); break;
        case InputKind::key_down: sink.key_down(); break;
        case InputKind::button_down: sink.mouse_down(); break;
        case InputKind::pointer_at: sink.mouse_move(); break;
        case InputKind::click:
            if (input.element) sink.click(*input.element);
            break;
    }
}

void call_handler(LoadedWindow& window, const Input& input) {
    // A click with no element goes to the window's default button, and nothing is called when the
    // window has none.
    if (input.kind == InputKind::click && !input.element) {
        if (const auto button = window.default_button()) window.sink().click(*button);
        return;
    }
    call_handler(window.sink(), input);
}

void report(LoadedWindow& window, const Input& input) {
    // The first pointer report, and any report at the same place as the last, is dropped before
    // any handler runs.
    if (input.kind == InputKind::pointer_at && !window.pointer_moved_to(input.x, input.y)) return;
    call_handler(window, input);
}

void InputRouter::shown(const LoadedWindow& window, ShowStyle style, bool screen_has_focus) {
    focus_ = &window;
    // Only a modal show on a screen that has the focus leaves a focus_gained pending; any other
    // show just redirects input.
    if (style == ShowStyle::modal && screen_has_focus) focus_gained_pending_ = true;
}

std::optional<Input> InputRouter::take_pending() {
    // The exchange clears the flag, so each pending focus_gained is delivered once.
    if (!std::exchange(focus_gained_pending_, false)) return std::nullopt;
    return Input(InputKind::focus_gained);
}

// focus_ may name a window that has since left the loop, so it is only returned while it is still
// in the loop's list. A window that has gone receives no input.
LoadedWindow* InputRouter::focused() const {
    if (!focus_) return nullptr;
    for (LoopWindow* w : loop_.windows())
        if (w == focus_) return static_cast<LoadedWindow*>(w);
    return nullptr;
}

}  // namespace kestro::rt
