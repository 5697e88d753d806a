// SPDX-License-Identifier: MIT
// The one saver the daemon runs in its "only one" mode, and xsecurelock's
// xscreensaver module with it: "mode: one" and "selected: N" in the settings
// file, N counted from 0 over the entries of the list of hacks, switched-off
// ones included.
//
// select_kestro makes Kestro that saver (putting it into the list first when
// it is not there). Each line it changes or adds gets a comment line above it
// that says what the line was, so that remove_kestro can put back what it
// changed: while Kestro is still the chosen saver, the lines go back to what
// they were, byte for byte, and the comments go. Without those comments (the
// settings program drops comments when it saves), a choice of Kestro becomes
// "selected: -1", the daemon's own "none". Either way, a choice of a hack after
// Kestro's entry follows that hack to its new place.
//
// The daemon skips empty entries ("  \n") when it counts, xsecurelock counts
// them, and xsecurelock does not see a last entry without its "\n": where
// these would make the two run different hacks, select_kestro refuses and
// says what to change.
//
// Limits: select_kestro refuses a "mode:" or "selected:" setting that runs
// over several lines; remove_kestro leaves alone a "selected:" value that is
// not a whole number. xsecurelock's view is modelled, not asked: it reads the
// file through xrdb and its preprocessor, which the daemon does not.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "hosts/xscreensaver/programs_list.h"
#include "hosts/xscreensaver/settings_text.h"

namespace kestro::hosts {

ListEdit select_kestro(std::string_view settings, std::string_view app_defaults);

// For remove_kestro: `text` has just lost the entries at `removed` (the
// daemon's places, in order) of a list of `entries` entries. Puts back what
// select_kestro changed, or keeps "selected:" on the same hack.
ListEdit::Choice choice_after_removal(Lines& text, const std::vector<std::size_t>& removed, std::size_t entries);

}  // namespace kestro::hosts
