// SPDX-License-Identifier: MIT
// Loads the dialog's toolkit module (toolkit.h) once, the first time a window
// with widgets is loaded. It is looked for next to the program (as the build
// leaves it), then where the install puts it relative to the program: the
// package's private library folder. A module that cannot be loaded ends the
// program with a message naming it, and status 1.
#pragma once

#include "runtime/x11/dialog/toolkit.h"

namespace kestro::x11 {

// The toolkit on `display`; the first call loads it, later calls return it.
Toolkit& dialog_toolkit(Display* display, OtherEvent other_event, void* data);

}  // namespace kestro::x11
