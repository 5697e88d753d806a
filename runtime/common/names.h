// SPDX-License-Identifier: MIT
// The names of the program's inputs and ends, as every text that names them
// writes them: the trace, the recording (and the replay that reads it back),
// kestro-sim's --at, and the page told why the program ended.
#pragma once

#include <optional>
#include <string_view>

#include "runtime/common/input.h"
#include "runtime/runtime.h"

namespace kestro::rt {

// Every kind of input, in the order messages list them.
inline constexpr InputKind kInputKinds[] = {InputKind::focus_lost, InputKind::focus_gained, InputKind::key_down,
                                            InputKind::button_down, InputKind::pointer_at,  InputKind::click};

// "focus-lost", "focus-gained", "key-down", "mouse-down", "mouse-move", "click".
const char* event_name(InputKind kind);
// The kind `name` names; empty for a name of none.
std::optional<InputKind> event_named(std::string_view name);
// "key-down", "mouse-down", "mouse-move", "okay", "other-copy", "no-window", "time-limit".
const char* end_name(EndCause cause);

}  // namespace kestro::rt
