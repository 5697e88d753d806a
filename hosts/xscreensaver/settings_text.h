// SPDX-License-Identifier: MIT
// An xscreensaver settings file (~/.xscreensaver, or the app-defaults file) as
// text: physical lines, and the resources ("key: value") they hold, each of
// which may run over several lines joined by a backslash at the end.
//
// Only what kestro-xscreensaver edits is modelled: where each resource starts
// and ends, and the part of each line that belongs to its value. Escapes in a
// value ("\n", "\\") are left to the callers that read values.
//
// Limits: a line continues when it ends in an odd number of backslashes (an
// even number is escaped backslashes), as X resource files have it; the
// daemon's own reader joins at any final backslash, which differs only for a
// line that ends in an escaped backslash.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestro::hosts {

inline constexpr std::string_view kBlanks = " \t";

// The text's physical lines, without their line feeds.
struct Lines {
    std::vector<std::string> lines;
    bool final_newline = false;

    explicit Lines(std::string_view text);
    std::string text() const;
};

std::string_view trim(std::string_view s);
std::string_view trim_end(std::string_view s);

// Whether a line goes on to the next one.
bool continues(std::string_view line);

// A line's part of a resource's value: from column `from` (after the colon on
// the resource's first line, 0 on the others), without the backslash that
// continues it.
std::string_view value_part(std::string_view line, std::size_t from);

// Control bytes mean a binary file (or line ends the daemon would misread).
// Returns why the text is refused, or nothing.
std::string check_text(std::string_view text);

// One resource: its key as written, its first and
// last physical lines, and the column just after the colon on the first.
struct Resource {
    std::string key;
    std::size_t first = 0, last = 0, value_column = 0;
};

struct Resources {
    std::vector<Resource> all;   // in the file's order; comments and blank lines are none
    std::string error;           // not empty: a resource is cut off by the end of the file, and where
};

Resources resources_of(const Lines& text);

// The list of hacks: "programs", or "*programs" as app-defaults files write it.
bool is_programs_key(std::string_view key);

// The last resource whose key is `key`, ignoring case, as the daemon matches
// its settings (which it takes without a leading "*" only).
std::optional<Resource> last_named(const Resources& resources, std::string_view key);

// The whole value of a resource, its lines joined, blanks around it kept.
std::string value_of(const Lines& text, const Resource& resource);

}  // namespace kestro::hosts
