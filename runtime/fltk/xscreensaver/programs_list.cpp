// SPDX-License-Identifier: MIT
#include "runtime/fltk/xscreensaver/programs_list.h"

#include <cctype>
#include <cstddef>
#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

namespace kestro::hosts {
namespace {

using std::size_t;
using Outcome = ListEdit::Outcome;

ListEdit refused(std::string why) {
    ListEdit edit;
    edit.error = std::move(why);
    return edit;
}

ListEdit done(Outcome outcome, std::string text, bool switched_off = false) {
    ListEdit edit;
    edit.outcome = outcome;
    edit.text = std::move(text);
    edit.switched_off = switched_off;
    return edit;
}

constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kEntryEnd = "\\n";   // the two characters that end an entry

// The text's physical lines, without their line feeds.
struct Lines {
    std::vector<std::string> lines;
    bool final_newline = false;

    explicit Lines(std::string_view text) {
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
    std::string text() const {
        std::string out;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (i > 0) out += '\n';
            out += lines[i];
        }
        if (final_newline) out += '\n';
        return out;
    }
};

std::string_view trim(std::string_view s) {
    const size_t start = s.find_first_not_of(kBlanks);
    if (start == std::string_view::npos) return {};
    return s.substr(start, s.find_last_not_of(kBlanks) - start + 1);
}

std::string_view trim_end(std::string_view s) {
    const size_t end = s.find_last_not_of(kBlanks);
    return end == std::string_view::npos ? std::string_view{} : s.substr(0, end + 1);
}

// An odd number of backslashes at the end joins the next line to this one
// (an even number is escaped backslashes), as X resource files have it.
bool continues(std::string_view line) {
    const size_t last_other = line.find_last_not_of('\\');
    const size_t backslashes = line.size() - (last_other == std::string_view::npos ? 0 : last_other + 1);
    return backslashes % 2 == 1;
}

// A line's part of the resource's value: after the colon on the first line,
// without the backslash that continues it.
std::string_view value_part(std::string_view line, size_t from) {
    line.remove_prefix(from);
    if (continues(line)) line.remove_suffix(1);
    return line;
}

std::string hex_byte(unsigned char c) {
    char out[8];
    std::snprintf(out, sizeof out, "0x%02x", c);
    return out;
}

// Control bytes mean a binary file (or line ends the daemon would misread).
std::string check_text(std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c < 0x20 && c != '\t' && c != '\n') || c == 0x7f)
            return "it is not a text file: it holds the control byte " + hex_byte(c) + " at offset " +
                   std::to_string(i);
    }
    return {};
}

// Where the list is: its first and last physical lines, and the column just
// after the colon on the first.
struct Resource {
    size_t first = 0, last = 0, value_column = 0;
};

struct Search {
    std::optional<Resource> list;
    std::string error;
};

// The last resource named "programs" (or "*programs", as app-defaults files
// write it). A setting that runs past the end of the file is an error.
Search find_list(const Lines& text) {
    Search found;
    const auto& lines = text.lines;
    for (size_t i = 0; i < lines.size(); ++i) {
        const size_t first = i;
        while (continues(lines[i]) && i + 1 < lines.size()) ++i;
        const std::string_view head = lines[first];
        const size_t key_start = head.find_first_not_of(kBlanks);
        if (key_start == std::string_view::npos || head[key_start] == '!' || head[key_start] == '#') continue;
        const size_t colon = head.find(':', key_start);
        std::string_view key = colon == std::string_view::npos ? std::string_view{}
                                                                : trim(head.substr(key_start, colon - key_start));
        if (key.starts_with('*')) key.remove_prefix(1);
        const bool is_list = key == "programs";
        const std::string where = "line " + std::to_string(first + 1);
        if (continues(lines[i]))
            return {{}, (is_list ? "its list of hacks (programs:, " + where + ") is cut off"
                                 : "the setting on " + where + " is cut off") +
                            ": the file ends in the middle of it"};
        if (is_list && i + 1 == lines.size() && !text.final_newline)
            return {{}, "its list of hacks (programs:, " + where + ") is cut off: its last line has no end"};
        if (is_list) found.list = Resource{first, i, colon + 1};
    }
    return found;
}

// One entry of the list: "[-] [VISUAL:] [\"NAME\"] COMMAND [ARGS]".
struct Entry {
    std::string_view text;   // the whole entry, without the blanks around it
    bool switched_on = true;
    std::string_view program;
};

std::optional<Entry> parse_entry(std::string_view text) {
    text = trim(text);
    if (text.empty()) return std::nullopt;
    Entry entry;
    entry.text = text;
    if (text.starts_with('-')) {
        entry.switched_on = false;
        text = trim(text.substr(1));
    }
    size_t word = 0;
    while (word < text.size() && (std::isalnum(static_cast<unsigned char>(text[word])) || text[word] == '_' ||
                                  text[word] == '-'))
        ++word;
    if (word > 0 && word < text.size() && text[word] == ':') text = trim(text.substr(word + 1));
    if (text.starts_with('"')) {
        const size_t close = text.find('"', 1);
        text = close == std::string_view::npos ? std::string_view{} : trim(text.substr(close + 1));
    }
    entry.program = text.substr(0, text.find_first_of(kBlanks));
    return entry;
}

bool is_kestro(const Entry& entry) {
    const size_t slash = entry.program.rfind('/');
    return entry.program.substr(slash == std::string_view::npos ? 0 : slash + 1) == "kestro";
}

std::vector<std::string_view> split_entries(std::string_view value) {
    std::vector<std::string_view> out;
    for (size_t start = 0;;) {
        const size_t end = value.find(kEntryEnd, start);
        out.push_back(value.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) return out;
        start = end + kEntryEnd.size();
    }
}

// The list's value from its first line to line `last` (its own last by default).
std::string list_value(const Lines& text, const Resource& list, std::optional<size_t> last = {}) {
    std::string value;
    for (size_t i = list.first; i <= last.value_or(list.last); ++i)
        value += value_part(text.lines[i], i == list.first ? list.value_column : 0);
    return value;
}

std::vector<Entry> entries_of(std::string_view value) {
    std::vector<Entry> out;
    for (const auto piece : split_entries(value))
        if (const auto entry = parse_entry(piece)) out.push_back(*entry);
    return out;
}

// Tabs from `column` to the settings program's column 72, where the entries'
// ends line up.
std::string pad_from(size_t column) {
    std::string pad;
    do {
        pad += '\t';
        column = (column / 8 + 1) * 8;
    } while (column < 72);
    return pad;
}

// An entry on a line of its own, as the settings program writes it: the
// command at column 32 and the entry's end at column 76.
std::string entry_line(std::string_view entry, bool last) {
    std::string line = "\t\t\t\t" + std::string(entry) + pad_from(32 + entry.size()) + "    \\n";
    if (!last) line += '\\';
    return line;
}

// The system's list, as lines for the user's file (named "programs:" there).
Search system_list(std::string_view app_defaults, std::vector<std::string>& lines) {
    const Lines text(app_defaults);
    Search found = find_list(text);
    if (found.list) {
        for (size_t i = found.list->first; i <= found.list->last; ++i) lines.push_back(text.lines[i]);
        lines.front() = "programs:" + lines.front().substr(found.list->value_column);
    } else if (found.error.empty()) {
        found.error = "it has no list of hacks (*programs:)";
    }
    return found;
}

// A list where Kestro shares lines with other entries, written out again
// without it, one entry a line.
ListEdit rewrite_without_kestro(Lines text, const Resource& list, const std::vector<Entry>& entries) {
    std::vector<std::string> lines{text.lines[list.first].substr(0, list.value_column)};
    std::vector<std::string_view> kept;
    for (const auto& entry : entries)
        if (!is_kestro(entry)) kept.push_back(entry.text);
    if (!kept.empty()) lines.front() += pad_from(list.value_column) + "      \\";
    for (std::size_t i = 0; i < kept.size(); ++i) lines.push_back(entry_line(kept[i], i + 1 == kept.size()));
    auto& all = text.lines;
    all.erase(all.begin() + static_cast<std::ptrdiff_t>(list.first), all.begin() + static_cast<std::ptrdiff_t>(list.last) + 1);
    all.insert(all.begin() + static_cast<std::ptrdiff_t>(list.first), lines.begin(), lines.end());
    return done(Outcome::removed, text.text());
}

constexpr std::string_view kNewFileHeader =
    "# XScreenSaver Preferences File\n"
    "# Written by kestro-xscreensaver: xscreensaver's own list of hacks, and Kestro.\n"
    "# Every setting not named here keeps its default.\n"
    "\n";

}  // namespace

ListEdit add_kestro(std::string_view settings, std::string_view app_defaults) {
    if (auto problem = check_text(settings); !problem.empty()) return refused(problem);
    Lines text(settings);
    const Search found = find_list(text);
    if (!found.error.empty()) return refused(found.error);
    if (!found.list) {
        // No list of its own: the system's, after everything else.
        std::vector<std::string> list;
        if (auto problem = check_text(app_defaults); !problem.empty())
            return refused("xscreensaver's defaults: " + problem);
        const Search system = system_list(app_defaults, list);
        if (!system.error.empty()) return refused("xscreensaver's defaults: " + system.error);
        std::string with_list(settings.empty() ? kNewFileHeader : settings);
        if (!settings.empty()) with_list += text.final_newline ? "\n" : "\n\n";
        for (const auto& line : list) with_list += line + '\n';
        return add_kestro(with_list, {});
    }
    const Resource& list = *found.list;
    const auto value = list_value(text, list);
    bool listed = false, switched_on = false;
    for (const auto& entry : entries_of(value)) {
        if (!is_kestro(entry)) continue;
        listed = true;
        switched_on = switched_on || entry.switched_on;
    }
    if (listed) return done(Outcome::already_there, std::string(settings), !switched_on);
    // The settings program ends its list with a blank line that the last entry
    // continues into: Kestro's entry goes before it, whole.
    size_t end = list.last;
    while (end > list.first && trim(value_part(text.lines[end], 0)).empty()) --end;
    const std::string before_blanks = list_value(text, list, end);
    if (end < list.last && (trim(before_blanks).empty() || trim_end(before_blanks).ends_with(kEntryEnd))) {
        text.lines.insert(text.lines.begin() + static_cast<std::ptrdiff_t>(end) + 1, entry_line(kKestroEntry, false));
        return done(Outcome::added, text.text());
    }
    // Otherwise the list's last line goes on to Kestro's: the end of an entry
    // is written where the list had none (and taken away by remove_kestro).
    std::string& last = text.lines[list.last];
    const std::string_view rest = trim_end(value);
    std::string kestro_line;
    if (rest.empty()) {
        last += '\\';
        kestro_line = "\t\t\t\t" + std::string(kKestroEntry);
    } else if (rest.ends_with(kEntryEnd)) {
        last += '\\';
        kestro_line = entry_line(kKestroEntry, true);
    } else {
        last += "\\n\\";
        kestro_line = "\t\t\t\t" + std::string(kKestroEntry);
    }
    text.lines.insert(text.lines.begin() + static_cast<std::ptrdiff_t>(list.last) + 1, kestro_line);
    return done(Outcome::added, text.text());
}

ListEdit remove_kestro(std::string_view settings) {
    if (auto problem = check_text(settings); !problem.empty()) return refused(problem);
    Lines text(settings);
    const Search found = find_list(text);
    if (!found.error.empty()) return refused(found.error);
    const ListEdit unchanged = done(Outcome::not_there, std::string(settings));
    if (!found.list) return unchanged;
    Resource list = *found.list;
    const auto value = list_value(text, list);
    const auto entries = entries_of(value);
    std::size_t kestro_entries = 0;
    for (const auto& entry : entries) kestro_entries += is_kestro(entry);
    if (kestro_entries == 0) return unchanged;

    // Kestro's own lines: one entry each, and nothing else.
    std::vector<std::size_t> own_lines;
    for (std::size_t i = list.first + 1; i <= list.last; ++i) {
        const auto on_line = entries_of(value_part(text.lines[i], 0));
        if (on_line.size() == 1 && is_kestro(on_line.front())) own_lines.push_back(i);
    }
    if (own_lines.size() != kestro_entries) return rewrite_without_kestro(text, list, entries);

    for (auto i = own_lines.rbegin(); i != own_lines.rend(); ++i) {
        if (*i == list.last) {
            // The line before becomes the last: it loses its continuation, and
            // the end of an entry where the removed line had none (the other
            // half of what add_kestro writes there).
            std::string& before = text.lines[*i - 1];
            before.pop_back();
            if (!trim_end(value_part(text.lines[*i], 0)).ends_with(kEntryEnd) && before.ends_with(kEntryEnd))
                before.resize(before.size() - kEntryEnd.size());
        }
        text.lines.erase(text.lines.begin() + static_cast<std::ptrdiff_t>(*i));
        --list.last;
    }
    return done(Outcome::removed, text.text());
}

}  // namespace kestro::hosts
