// SPDX-License-Identifier: MIT
#include "hosts/xscreensaver/settings_text.h"

#include <cstdio>
#include <strings.h>

namespace kestro::hosts {

using std::size_t;

// Drops a single final line feed and records it, so text() can restore it: "a\nb\n" gives {"a",
// "b"} with final_newline set, "" gives no lines, and "\n" gives one empty line.
Lines::Lines(std::string_view text) {
    final_newline = text.ends_with('\n');
    if (final_newline) text.remove_suffix(1);
    if (text.empty() && !final_newline) return;
    for (size_t start = 0;;) {
        const size_t end = text.find('\n', start);
        lines.emplace_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
}

// Puts a line feed between lines and the recorded final one back, so Lines(t).text() gives t
// again, byte for byte.
std::string Lines::text() const {
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) out += '\n';
        out += lines[i];
    }
    if (final_newline) out += '\n';
    return out;
}

std::string_view trim(std::string_view s) {
    const size_t start = s.find_first_not_of(kBlanks);
    if (start == std::string_view::npos) return {};
    return s.substr(start, s.find_last_not_of(kBlanks) - start + 1);
}

std::string_view trim_end(std::string_view s) {
    const size_t end = s.find_last_not_of(kBlanks);
    return end == std::string_view::npos ? std::string_view{} : s.substr(0, end + 1);
}

// Counts the backslashes at the end, the whole line when it is nothing else: "x\\\\" has two
// (escaped, so false), "x\\\\\\" has three (true).
bool continues(std::string_view line) {
    const size_t last_other = line.find_last_not_of('\\');
    const size_t backslashes = line.size() - (last_other == std::string_view::npos ? 0 : last_other + 1);
    return backslashes % 2 == 1;
}

std::string_view value_part(std::string_view line, size_t from) {
    line.remove_prefix(from);
    // Only a continuing line loses its final backslash; an escaped pair stays in the value.
    if (continues(line)) line.remove_suffix(1);
    return line;
}

namespace {

std::string hex_byte(unsigned char c) {
    char out[8];
    std::snprintf(out, sizeof out, "0x%02x", c);
    return out;
}

}  // namespace

bool is_programs_key(std::string_view key) {
    if (key.starts_with('*')) key.remove_prefix(1);
    return key == "programs";
}

std::string check_text(std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Tab and line feed are the only control bytes let through, so a carriage return is
        // refused too.
        if ((c < 0x20 && c != '\t' && c != '\n') || c == 0x7f)
            return "it is not a text file: it holds the control byte " + hex_byte(c) + " at offset " +
                   std::to_string(i);
    }
    return {};
}

Resources resources_of(const Lines& text) {
    Resources found;
    const auto& lines = text.lines;
    for (size_t i = 0; i < lines.size(); ++i) {
        const size_t first = i;
        while (continues(lines[i]) && i + 1 < lines.size()) ++i;
        const std::string_view head = lines[first];
        const size_t key_start = head.find_first_not_of(kBlanks);
        // A comment or blank first line skips the whole group, so continued comment lines are
        // skipped with it.
        if (key_start == std::string_view::npos || head[key_start] == '!' || head[key_start] == '#') continue;
        const size_t colon = head.find(':', key_start);
        const std::string_view key = colon == std::string_view::npos
                                         ? std::string_view{}
                                         : trim(head.substr(key_start, colon - key_start));
        const bool is_list = is_programs_key(key);
        const std::string where = "line " + std::to_string(first + 1);
        // On a cut-off resource the found list is dropped and only the error is returned.
        if (continues(lines[i]))
            return {{}, (is_list ? "its list of hacks (programs:, " + where + ") is cut off"
                                 : "the setting on " + where + " is cut off") +
                            ": the file ends in the middle of it"};
        // The list of hacks must end in a line feed; other settings may end the file without one.
        if (is_list && i + 1 == lines.size() && !text.final_newline)
            return {{}, "its list of hacks (programs:, " + where + ") is cut off: its last line has no end"};
        // A line without a colon is grouped and checked but never recorded as a resource.
        if (colon != std::string_view::npos) found.all.push_back({std::string(key), first, i, colon + 1});
    }
    return found;
}

std::optional<Resource> last_named(const Resources& resources, std::string_view key) {
    std::optional<Resource> last;
    for (const auto& resource : resources.all)
        if (resource.key.size() == key.size() && strncasecmp(resource.key.c_str(), key.data(), key.size()) == 0)
            last = resource;
    return last;
}

std::string value_of(const Lines& text, const Resource& resource) {
    std::string value;
    // The first line is read from just after its colon, the rest from column 0.
    for (size_t i = resource.first; i <= resource.last; ++i)
        value += value_part(text.lines[i], i == resource.first ? resource.value_column : 0);
    return value;
}

}  // namespace kestro::hosts
