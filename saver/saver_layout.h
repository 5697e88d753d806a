// SPDX-License-Identifier: MIT
// The saver window as laid out: a borderless black window holding the stage
// sprite, the banner, the hidden frame holders, the blank sprite and the timer.
#pragma once

#include "runtime/runtime.h"

namespace kestro {

rt::WindowLayout saver_layout();

// Position in `layout.elements` of the element `name` (with `index` for arrays).
std::size_t element_at(const rt::WindowLayout& layout, std::string_view name, int index = -1);

}  // namespace kestro
