// SPDX-License-Identifier: MIT
// The Wayland binding as a module of its own, kestro-wayland.so, which kestro's
// entry (runtime/linux) loads only when the saver is to run on Wayland: kestro
// itself links no Wayland library, and on X11 maps none.
//
// The module holds the whole program as it runs on this binding: the logic,
// the common loop and the binding, so one loop runs and each piece of the
// program's state has one home, the module's. The entry gives it what it
// took before choosing a binding: the command line and the one-copy lock
// (single_copy.h), whose share holds across both bindings. The module does
// its own probe of the compositor, since asking one takes libwayland: it
// returns only where none answers, and the entry goes on to X11.
//
// Both sides are built from this tree by one compiler, so the interface is
// C++; the module's one exported name is C.
#pragma once

#include <string>
#include <vector>

#include "runtime/common/copy_rule.h"

// Runs the saver (`args`: the arguments after the program name) on the
// compositor $WAYLAND_DISPLAY names, for the program's life. Returns only
// where no usable compositor answers, with the reason in `why`, having
// touched nothing else.
extern "C" void kestro_wayland_saver(const std::vector<std::string>& args, kestro::rt::CopyRule& copies,
                                     std::string& why);
