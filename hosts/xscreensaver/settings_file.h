// SPDX-License-Identifier: MIT
// A user's xscreensaver settings file on disk: found through symbolic links
// (dotfile managers make ~/.xscreensaver one), read whole, and replaced so
// that nothing is ever lost: the new text goes into a file beside the old one,
// which is given the old one's owner, group and mode and then renamed over it.
// A link stays a link; its target is what changes.
//
// Only a plain file is read: a directory, a FIFO, a socket or a device is
// refused before it is opened (opening a FIFO would wait for a writer). A file
// that is read-only, that the user may not write, or that has further names
// (hard links, which a new file in its place would part from it) is left as
// it is, with the reason: it is the owner's to change, and writing into it in
// place could leave it cut off on a full disk.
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
// the mode the umask gives). Returns what went wrong or why the file is not
// to be replaced, or nothing.
std::string replace_settings(const SettingsFile& file, std::string_view text);

}  // namespace kestro::hosts
