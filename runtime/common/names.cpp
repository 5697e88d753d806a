// SPDX-License-Identifier: MIT
#include "runtime/common/names.h"

namespace kestro::rt {

const char* event_name(InputKind kind) {
    switch (kind) {
        case InputKind::focus_lost: return "focus-lost";
        case InputKind::focus_gained: return "focus-gained";
        case InputKind::key_down: return "key-down";
        case InputKind::button_down: return "mouse-down";
        case InputKind::pointer_at: return "mouse-move";
        case InputKind::click: return "click";
    }
    // Reached only for a value outside the listed enumerators.
    return "";
}

std::optional<InputKind> event_named(std::string_view name) {
    // A linear search through kInputKinds that compares each kind's name. For example,
    // "mouse-down" yields InputKind::button_down, and "tick" yields empty.
    for (const InputKind kind : kInputKinds)
        if (name == event_name(kind)) return kind;
    return std::nullopt;
}

const char* end_name(EndCause cause) {
    switch (cause) {
        // Some names match event_name's, such as "key-down", but these belong to EndCause, so
        // event_named never meets them.
        case EndCause::key_down: return "key-down";
        case EndCause::mouse_down: return "mouse-down";
        case EndCause::mouse_move: return "mouse-move";
        case EndCause::okay: return "okay";
        case EndCause::other_copy: return "other-copy";
        case EndCause::no_window: return "no-window";
        case EndCause::time_limit: return "time-limit";
    }
    return "";
}

}  // namespace kestro::rt
