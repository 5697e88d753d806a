// SPDX-License-Identifier: MIT
// A user's xscreensaver settings file on disk: found through symbolic links
// (dotfile managers make ~/.xscreensaver one), read whole, and replaced so
// that nothing is ever lost: the new text goes into a file beside the old one,
// which is given the old one's owner and mode and then renamed over it. A link
// stays a link; its target is what changes.
//
// Limits: a change another program makes between the read and the rename is
// overwritten (the settings program writes the same way, so one of the two
// wins whole); a link chain longer than 40 is refused.
#pragma once

#include <string>
#include <string_view>

namespace kestro::hosts {

struct SettingsFile {
    std::string path;      // the file itself, at the end of any links
    bool exists = false;
    std::string text;      // with `exists`
    std::string error;     // not empty: it could not be read, and why
};

SettingsFile read_settings(const std::string& path);

// Puts `text` in place of `file` (or makes it, when it does not exist, with
// the mode the umask gives). Returns what went wrong, or nothing.
std::string replace_settings(const SettingsFile& file, std::string_view text);

}  // namespace kestro::hosts
