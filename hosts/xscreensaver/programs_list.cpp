// SPDX-License-Identifier: MIT
#include "hosts/xscreensaver/programs_list.h"

#include <cctype>
#include <utility>

#include "hosts/xscreensaver/saver_choice.h"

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

constexpr std::string_view kEntryEnd = "\\n";   // the two characters that end an entry

// "[-] [VISUAL:] [\"NAME\"] COMMAND [ARGS]": whether the entry is switched
// on, and whether its command is Kestro (by any path).
void read_entry(ListEntry& entry) {
    std::string_view text = entry.text;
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
    const std::string_view program = text.substr(0, text.find_first_of(kBlanks));
    const size_t slash = program.rfind('/');
    entry.kestro = program.substr(slash == std::string_view::npos ? 0 : slash + 1) == "kestro";
}

// The entries of a list, walked line by line: an entry ends at a "\n" (not at
// an escaped backslash followed by "n"), and takes every line from the one
// where its first character is to the one that holds its end.
struct EntryReader {
    List& list;
    std::string piece;
    std::optional<size_t> piece_line;   // where the piece's first non-blank character is
    size_t pieces = 0;

    void take(std::string_view part, size_t line) {
        for (size_t i = 0; i < part.size(); ++i) {
            if (part[i] == '\\' && i + 1 < part.size()) {
                if (part[i + 1] == 'n') {
                    end_piece(line, true);
                    ++i;
                    continue;
                }
                piece_line = piece_line.value_or(line);
                piece.append(part.substr(i, 2));
                ++i;
                continue;
            }
            if (kBlanks.find(part[i]) == std::string_view::npos) piece_line = piece_line.value_or(line);
            piece += part[i];
        }
    }
    void end_piece(size_t line, bool ended) {
        if (piece_line) {
            ListEntry entry;
            entry.text = std::string(trim(piece));
            entry.ended = ended;
            entry.first_line = *piece_line;
            entry.last_line = line;
            entry.with_empty = pieces;
            read_entry(entry);
            list.entries.push_back(std::move(entry));
        } else if (ended && !list.first_empty_line) {
            list.first_empty_line = line;
        }
        piece.clear();
        piece_line.reset();
        ++pieces;
    }
};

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
List system_list(std::string_view app_defaults, std::vector<std::string>& lines) {
    const Lines text(app_defaults);
    List found = list_of(text);
    if (found.resource) {
        for (size_t i = found.resource->first; i <= found.resource->last; ++i) lines.push_back(text.lines[i]);
        lines.front() = "programs:" + lines.front().substr(found.resource->value_column);
    } else if (found.error.empty()) {
        found.error = "it has no list of hacks (*programs:)";
    }
    return found;
}

// A list where Kestro shares lines with other entries, written out again
// without it, one entry a line.
void rewrite_without_kestro(Lines& text, const Resource& list, const std::vector<ListEntry>& entries) {
    std::vector<std::string> lines{text.lines[list.first].substr(0, list.value_column)};
    std::vector<std::string_view> kept;
    for (const auto& entry : entries)
        if (!entry.kestro) kept.push_back(entry.text);
    if (!kept.empty()) lines.front() += pad_from(list.value_column) + "      \\";
    for (size_t i = 0; i < kept.size(); ++i) lines.push_back(entry_line(kept[i], i + 1 == kept.size()));
    auto& all = text.lines;
    all.erase(all.begin() + static_cast<std::ptrdiff_t>(list.first), all.begin() + static_cast<std::ptrdiff_t>(list.last) + 1);
    all.insert(all.begin() + static_cast<std::ptrdiff_t>(list.first), lines.begin(), lines.end());
}

// Whether every Kestro entry has lines of its own, which no other entry
// touches and which are not the list's first.
bool kestro_on_own_lines(const Resource& list, const std::vector<ListEntry>& entries) {
    for (const auto& entry : entries) {
        if (!entry.kestro) continue;
        if (entry.first_line == list.first) return false;
        for (const auto& other : entries)
            if (!other.kestro && other.first_line <= entry.last_line && other.last_line >= entry.first_line)
                return false;
    }
    return true;
}

// Takes Kestro's entries out by their lines, from the last one back.
void remove_kestro_lines(Lines& text, Resource list, const std::vector<ListEntry>& entries) {
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        if (!entry->kestro) continue;
        if (entry->last_line == list.last) {
            // The line before becomes the last: it loses its continuation, and
            // the end of an entry where the removed one had none (the other
            // half of what add_kestro writes there).
            std::string& before = text.lines[entry->first_line - 1];
            before.pop_back();
            if (!entry->ended && before.ends_with(kEntryEnd)) before.resize(before.size() - kEntryEnd.size());
        }
        const auto first = text.lines.begin() + static_cast<std::ptrdiff_t>(entry->first_line);
        text.lines.erase(first, first + static_cast<std::ptrdiff_t>(entry->last_line - entry->first_line + 1));
        list.last -= entry->last_line - entry->first_line + 1;
    }
}

constexpr std::string_view kNewFileHeader =
    "# XScreenSaver Preferences File\n"
    "# Written by kestro-xscreensaver: xscreensaver's own list of hacks, and Kestro.\n"
    "# Every setting not named here keeps its default.\n"
    "\n";

}  // namespace

List list_of(const Lines& text) {
    List found;
    const Resources resources = resources_of(text);
    if (!resources.error.empty()) {
        found.error = resources.error;
        return found;
    }
    for (const auto& resource : resources.all)
        if (is_programs_key(resource.key)) found.resource = resource;
    if (!found.resource) return found;
    const Resource& list = *found.resource;
    EntryReader reader{found, {}, {}, 0};
    for (size_t i = list.first; i <= list.last; ++i)
        reader.take(value_part(text.lines[i], i == list.first ? list.value_column : 0), i);
    reader.end_piece(list.last, false);
    return found;
}

ListEdit add_kestro(std::string_view settings, std::string_view app_defaults) {
    if (auto problem = check_text(settings); !problem.empty()) return refused(problem);
    Lines text(settings);
    const List found = list_of(text);
    if (!found.error.empty()) return refused(found.error);
    if (!found.resource) {
        // No list of its own: the system's, after everything else.
        std::vector<std::string> list;
        if (auto problem = check_text(app_defaults); !problem.empty())
            return refused("xscreensaver's defaults: " + problem);
        const List system = system_list(app_defaults, list);
        if (!system.error.empty()) return refused("xscreensaver's defaults: " + system.error);
        std::string with_list(settings.empty() ? kNewFileHeader : settings);
        if (!settings.empty()) with_list += text.final_newline ? "\n" : "\n\n";
        for (const auto& line : list) with_list += line + '\n';
        return add_kestro(with_list, {});
    }
    const Resource& list = *found.resource;
    bool listed = false, switched_on = false;
    for (const auto& entry : found.entries) {
        if (!entry.kestro) continue;
        listed = true;
        switched_on = switched_on || entry.switched_on;
    }
    if (listed) return done(Outcome::already_there, std::string(settings), !switched_on);
    // The settings program ends its list with a blank line that the last entry
    // continues into: Kestro's entry goes before it, whole.
    const auto value = value_of(text, list);
    size_t end = list.last;
    while (end > list.first && trim(value_part(text.lines[end], 0)).empty()) --end;
    const std::string before_blanks = value_of(text, Resource{list.key, list.first, end, list.value_column});
    if (end < list.last && (trim(before_blanks).empty() || trim_end(before_blanks).ends_with(kEntryEnd))) {
        text.lines.insert(text.lines.begin() + static_cast<std::ptrdiff_t>(end) + 1, entry_line(kKestroEntry, false));
        return done(Outcome::added, text.text());
    }
    // Otherwise the list's last line goes on to Kestro's. Kestro's entry has
    // its end, which xsecurelock needs to see it, but after an entry without
    // one: that entry gets the end instead (taken away by remove_kestro).
    std::string& last = text.lines[list.last];
    const std::string_view rest = trim_end(value);
    std::string kestro_line;
    if (rest.empty() || rest.ends_with(kEntryEnd)) {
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
    const List found = list_of(text);
    if (!found.error.empty()) return refused(found.error);
    std::vector<size_t> kestro_places;
    for (size_t i = 0; i < found.entries.size(); ++i)
        if (found.entries[i].kestro) kestro_places.push_back(i);
    if (kestro_places.empty()) return done(Outcome::not_there, std::string(settings));

    if (kestro_on_own_lines(*found.resource, found.entries))
        remove_kestro_lines(text, *found.resource, found.entries);
    else
        rewrite_without_kestro(text, *found.resource, found.entries);
    ListEdit edit;
    edit.outcome = Outcome::removed;
    edit.choice = choice_after_removal(text, kestro_places, found.entries.size());
    edit.text = text.text();
    return edit;
}

}  // namespace kestro::hosts
