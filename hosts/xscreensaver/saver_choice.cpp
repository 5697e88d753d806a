// SPDX-License-Identifier: MIT
#include "hosts/xscreensaver/saver_choice.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>
#include <utility>

#include <strings.h>

namespace kestro::hosts {
namespace {

using std::size_t;
using Outcome = ListEdit::Outcome;

// The comment above a line that select_kestro changed or added. "!" starts a
// comment for the daemon and for xrdb alike (xsecurelock reads the file
// through xrdb, whose preprocessor would take "#" for a directive).
constexpr std::string_view kRecord = "! kestro-xscreensaver select: ";
constexpr std::string_view kWas = "! kestro-xscreensaver select: this line was: ";
constexpr std::string_view kWasNotHere = "! kestro-xscreensaver select: this line was not here";

ListEdit refused(std::string why) {
    ListEdit edit;
    edit.error = std::move(why);
    return edit;
}

std::string line_name(size_t index) { return "line " + std::to_string(index + 1); }

std::string_view value_on_line(const Lines& text, const Resource& resource) {
    return trim(std::string_view(text.lines[resource.first]).substr(resource.value_column));
}

// A whole number, as the daemon reads "selected:"; anything else is none.
std::optional<long> number(std::string_view value) {
    if (value.starts_with('+')) value.remove_prefix(1);
    long n = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), n);
    if (error != std::errc{} || end != value.data() + value.size() || value.empty()) return std::nullopt;
    return n;
}

// The entry select_kestro picks: the first Kestro entry switched on, or else the first.
std::optional<size_t> kestro_place(const List& list) {
    std::optional<size_t> any;
    for (size_t i = 0; i < list.entries.size(); ++i) {
        if (!list.entries[i].kestro) continue;
        if (list.entries[i].switched_on) return i;
        any = any.value_or(i);
    }
    return any;
}

// Why the daemon and xsecurelock would not both run Kestro's entry at this
// place, if so. `added`: select_kestro has just put the entry there.
std::string counted_differently(const List& list, size_t place, bool added) {
    const ListEntry& kestro = list.entries[place];
    if (kestro.with_empty != place)
        return "its list of hacks has an empty entry (" + line_name(*list.first_empty_line) +
               "), which xscreensaver skips and xsecurelock counts, so no one number picks Kestro for "
               "both: take the empty entry out, and select again";
    if (kestro.ended) return {};
    const std::string why = ", and xsecurelock does not see an entry without one: end it with \\n, as "
                            "xscreensaver-settings does, and select again";
    if (added)   // add_kestro leaves the end on the entry before, for remove_kestro to take back
        return "the last entry of its list of hacks (" + line_name(list.entries[place - 1].last_line) +
               ") has no end (\\n), so Kestro's after it would have none" + why;
    return "Kestro's entry, the last of its list of hacks (" + line_name(kestro.last_line) + "), has no end (\\n)" +
           why;
}

struct LineEdit {
    size_t line;                // the line changed, or the one the new line goes before
    bool replace;
    std::string new_line;
    std::string record;         // the comment above it; empty: one is there already
};

// The setting `key` (now `now`, if there is one) set to `value`, and the
// comment that says what it was. A setting already so, under its own name as
// xsecurelock reads it (which, unlike the daemon, minds case), stays.
std::optional<LineEdit> set_line(const Lines& text, const std::optional<Resource>& now, std::string_view key,
                                 std::string_view value, size_t new_place) {
    std::string wanted = std::string(key) + ":" + (key.size() < 7 ? "\t\t" : "\t") + std::string(value);
    if (!now) return LineEdit{new_place, false, std::move(wanted), std::string(kWasNotHere)};
    if (now->key == key && value_on_line(text, *now) == value) return std::nullopt;
    // A line select_kestro changed before keeps the comment that says what it was first.
    const bool recorded = now->first > 0 && text.lines[now->first - 1].starts_with(kRecord);
    return LineEdit{now->first, true, std::move(wanted), recorded ? "" : std::string(kWas) + text.lines[now->first]};
}

void apply(Lines& text, std::vector<LineEdit> edits) {
    std::stable_sort(edits.begin(), edits.end(), [](const auto& a, const auto& b) { return a.line > b.line; });
    for (const auto& edit : edits) {
        auto at = text.lines.begin() + static_cast<std::ptrdiff_t>(edit.line);
        if (edit.replace) *at = edit.new_line;
        else at = text.lines.insert(at, edit.new_line);
        if (!edit.record.empty()) text.lines.insert(at, edit.record);
    }
}

// A record above line `line` of `text`, and whether it says the line was not there.
struct Record {
    size_t line;
    bool added;
    std::string was;
};

std::vector<Record> records_of(const Lines& text) {
    std::vector<Record> found;
    for (size_t i = 0; i < text.lines.size(); ++i) {
        const std::string& line = text.lines[i];
        if (line == kWasNotHere) found.push_back({i, true, {}});
        else if (line.starts_with(kWas)) found.push_back({i, false, line.substr(kWas.size())});
    }
    return found;
}

// Whether `setting` is line `line` alone, and `was` (not empty) a line of that setting.
bool is_line_of(std::string_view was, const std::optional<Resource>& setting, size_t line) {
    if (!setting || setting->first != line || setting->last != line) return false;
    if (was.empty()) return true;
    const std::string_view key = trim(was.substr(0, was.find(':')));
    return key.size() == setting->key.size() && strncasecmp(key.data(), setting->key.data(), key.size()) == 0;
}

// Puts back the lines under the records that are the file's mode: and
// selected:, and drops every record. Returns whether a line went back.
bool put_back(Lines& text, bool still_chosen) {
    const Resources resources = resources_of(text);
    const auto mode = last_named(resources, "mode");
    const auto selected = last_named(resources, "selected");
    const auto records = records_of(text);
    bool restored = false;
    for (auto record = records.rbegin(); record != records.rend(); ++record) {
        const size_t below = record->line + 1;
        const bool applies = still_chosen && (is_line_of(record->was, mode, below) || is_line_of(record->was, selected, below));
        if (applies && record->added) text.lines.erase(text.lines.begin() + static_cast<std::ptrdiff_t>(below));
        if (applies && !record->added) text.lines[below] = record->was;
        restored = restored || applies;
        text.lines.erase(text.lines.begin() + static_cast<std::ptrdiff_t>(record->line));
    }
    return restored;
}

}  // namespace

ListEdit select_kestro(std::string_view settings, std::string_view app_defaults) {
    if (auto problem = check_text(settings); !problem.empty()) return refused(problem);
    ListEdit added;
    if (!kestro_place(list_of(Lines(settings)))) {
        added = add_kestro(settings, app_defaults);
        if (!added.error.empty()) return added;
        settings = added.text;
    }
    Lines text(settings);
    const List list = list_of(text);
    if (!list.error.empty()) return refused(list.error);
    const size_t place = *kestro_place(list);
    if (auto why = counted_differently(list, place, added.outcome == Outcome::added); !why.empty())
        return refused(why);

    const Resources resources = resources_of(text);
    const auto mode = last_named(resources, "mode");
    const auto selected = last_named(resources, "selected");
    for (const auto& [setting, name] : {std::pair{mode, "mode"}, std::pair{selected, "selected"}})
        if (setting && setting->first != setting->last)
            return refused("its " + std::string(name) + ": setting (" + line_name(setting->first) +
                           ") runs over several lines");
    // Lines laid out as the settings program writes them, and new ones where
    // it does: next to the other setting, or else before the list. Edits at
    // one line are made in this order, each above the one before, so mode:
    // comes out above selected:.
    const size_t before_list = list.resource->first;
    std::vector<LineEdit> edits;
    if (auto edit = set_line(text, selected, "selected", std::to_string(place), mode ? mode->first + 1 : before_list))
        edits.push_back(std::move(*edit));
    if (auto edit = set_line(text, mode, "mode", "one", selected ? selected->first : before_list))
        edits.push_back(std::move(*edit));

    ListEdit edit;
    edit.outcome = edits.empty() && added.outcome != Outcome::added ? Outcome::already_selected : Outcome::selected;
    edit.entry_added = added.outcome == Outcome::added;
    edit.place = place;
    apply(text, std::move(edits));
    edit.text = text.text();
    return edit;
}

ListEdit::Choice choice_after_removal(Lines& text, const std::vector<size_t>& removed, size_t entries) {
    auto is_removed = [&](long n) {
        return n >= 0 && std::find(removed.begin(), removed.end(), static_cast<size_t>(n)) != removed.end();
    };
    Resources resources = resources_of(text);
    const auto mode = last_named(resources, "mode");
    auto selected = last_named(resources, "selected");
    const auto was = selected ? number(value_on_line(text, *selected)) : std::nullopt;
    const bool kestro_chosen = mode && value_on_line(text, *mode) == "one" && was && is_removed(*was);
    auto choice = put_back(text, kestro_chosen) ? ListEdit::Choice::put_back : ListEdit::Choice::unchanged;

    // The chosen hack's place in the list without Kestro: one less for each
    // Kestro entry before it; none where it was Kestro. A number outside the
    // list stays, as it chose nothing and still does.
    resources = resources_of(text);
    selected = last_named(resources, "selected");
    if (!selected || selected->first != selected->last) return choice;
    const std::string_view value = value_on_line(text, *selected);
    const auto n = number(value);
    if (!n || *n < 0 || static_cast<size_t>(*n) >= entries) return choice;
    long now = -1;
    if (!is_removed(*n))
        now = *n - static_cast<long>(std::count_if(removed.begin(), removed.end(),
                                                   [&](size_t place) { return place < static_cast<size_t>(*n); }));
    if (now == *n) return choice;
    std::string& line = text.lines[selected->first];
    line.replace(static_cast<size_t>(value.data() - line.data()), value.size(), std::to_string(now));
    if (now < 0 && choice == ListEdit::Choice::unchanged) choice = ListEdit::Choice::cleared;
    return choice;
}

}  // namespace kestro::hosts
