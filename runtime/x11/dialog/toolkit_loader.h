// SPDX-License-Identifier: MIT
// Loads the dialog's toolkit module (toolkit.h) once, the first time a window
// with widgets is loaded, from where runtime/posix/program_module.h finds it.
// A module that cannot be loaded ends the program with a message naming it,
// and status 1.
#pragma once

#include "runtime/x11/dialog/toolkit.h"

namespace kestro::x11 {

// The toolkit on `display`; the first call loads it, later calls return it.
Toolkit& dialog_toolkit(Display* display, OtherEvent other_event, void* data);

}  // namespace kestro::x11
