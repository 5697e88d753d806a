// SPDX-License-Identifier: MIT
// A module of this program: a shared object of our own that it loads with
// dlopen for one use only (the options dialog's toolkit, the Wayland binding),
// so that its libraries are mapped only then. A module is looked for next to
// the program (as the build leaves it), then where the install puts it
// relative to the program: the package's private library folder. POSIX only.
#pragma once

#include <string>

namespace kestro::posix {

struct ProgramModule {
    void* handle = nullptr;
    void* entry = nullptr;   // the one exported name asked for
};

// The module file `name` and its exported `entry`. Loaded with its symbols to
// itself: it brings its own copies of what it shares with the program, and
// nothing of it may stand in for the program's. Where it cannot be loaded or
// has no such entry, nothing is loaded and `error` says why, naming the file
// (it reads after "cannot load the ... ").
ProgramModule load_program_module(const char* name, const char* entry, std::string& error);

// Gives back a module that turned out not to be needed, with the libraries it
// brought; nothing of it may be running or held.
void unload_program_module(ProgramModule& module);

}  // namespace kestro::posix
