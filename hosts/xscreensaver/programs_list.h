// SPDX-License-Identifier: MIT
// Kestro's entry in the "programs:" list of an xscreensaver settings file
// (~/.xscreensaver), edited as text: the list is one X resource spread over
// continuation lines, one hack a line, each ended by the two characters "\n"
// and, but for the last, a backslash that continues the resource:
/*
   programs:                                      \
                   maze --root                    \n\
   - GL:           superquadrics --root           \n\
                   kestro --root                  \n
*/
// A leading "-" switches an entry off, a word and a colon ("GL:") names the
// visual it wants, a quoted string its name in the settings program.
//
// Only the list's own lines change (and the daemon's choice of one saver,
// which saver_choice.h keeps on the same hack); every other byte stays. Adding
// writes one line of its own, laid out as the settings program lays out its
// entries, and removing it gives back the text that was there before, byte
// for byte. An entry ends at its "\n", whatever number of lines it runs over,
// and goes whole; a Kestro entry that shares a line with other entries (a list
// written by hand) is removed by writing the list out again, one entry a line.
//
// Limits: the last "programs:" resource of the file is the one edited, as the
// daemon takes the last; a text that is not an xscreensaver settings file (a
// list cut off at the end of the file, control bytes, carriage returns
// included, which the daemon would read as part of its entries) is refused.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/xscreensaver/settings_text.h"

namespace kestro::hosts {

// Kestro's entry as the daemon's own list writes its hacks.
inline constexpr std::string_view kKestroEntry = "kestro --root";

struct ListEdit {
    enum class Outcome { added, already_there, removed, not_there, selected, already_selected };
    // removed: what became of the daemon's choice of one saver (see saver_choice.h).
    enum class Choice { unchanged, put_back, cleared };
    Outcome outcome = Outcome::not_there;
    bool switched_off = false;   // already_there: Kestro is listed, but switched off
    bool entry_added = false;    // selected: Kestro was put into the list first
    std::size_t place = 0;       // selected, already_selected: Kestro's place in the list, from 0
    Choice choice = Choice::unchanged;
    std::string text;            // the whole new text; the old one when nothing changed
    std::string error;           // not empty: the text was refused, and why; nothing else is set
};

// `settings`: the whole text of a settings file. A file without a list gets
// the system's, the "*programs:" resource of xscreensaver's app-defaults file
// (`app_defaults`, its whole text), under the name the user's file gives it,
// with Kestro added; an empty file gets nothing else, so every other setting
// keeps its default.
ListEdit add_kestro(std::string_view settings, std::string_view app_defaults);
// Every Kestro entry goes; a choice of one saver that pointed past them keeps
// pointing at the same hack (see saver_choice.h).
ListEdit remove_kestro(std::string_view settings);

// For saver_choice: one entry of the list, where it lies and where it counts.
struct ListEntry {
    std::string text;            // the whole entry, its lines joined, without the blanks around it
    bool switched_on = true;
    bool kestro = false;
    bool ended = true;           // it has its "\n" (the last entry of a list may not)
    std::size_t first_line = 0;  // the physical lines it takes
    std::size_t last_line = 0;
    // Its place counting empty entries ("  \n"), which the daemon skips and
    // xsecurelock counts; its place in the vector is the daemon's count.
    std::size_t with_empty = 0;
};

struct List {
    std::optional<Resource> resource;   // none: the file has no list
    std::vector<ListEntry> entries;
    std::optional<std::size_t> first_empty_line;   // the line of the first empty entry
    std::string error;
};

// The file's list of hacks, the last "programs:" resource, as the daemon takes the last.
List list_of(const Lines& text);

}  // namespace kestro::hosts
