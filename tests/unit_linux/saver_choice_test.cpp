// SPDX-License-Identifier: MIT
// Kestro as the one saver of an xscreensaver settings file ("mode: one",
// "selected: N"): chosen at the place the daemon counts, put back by remove as
// it was, and a choice of another hack kept on that hack when Kestro's entry
// goes; lists the daemon and xsecurelock would count differently refused.
#include "hosts/xscreensaver/saver_choice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/unit_linux/settings_fixtures.h"

namespace kestro::hosts {
namespace {

using Outcome = ListEdit::Outcome;
using Choice = ListEdit::Choice;

// The file of the real settings program (mode random, nothing selected, 249
// hacks): select adds Kestro as the 250th entry and sets its two lines in
// place, each under a comment that says what it was; remove gives the file
// back byte for byte.
TEST(SaverChoice, SelectOnTheSettingsProgramsFileAndRemoveGivesItBack) {
    const std::string original = fixture("settings_program.xscreensaver");
    const ListEdit selected = select_kestro(original, kAppDefaults);
    ASSERT_EQ(selected.error, "");
    EXPECT_EQ(selected.outcome, Outcome::selected);
    EXPECT_TRUE(selected.entry_added);
    EXPECT_EQ(selected.place, 249u);
    std::string expected = add_kestro(original, kAppDefaults).text;
    const std::string old_lines = "mode:\t\trandom\nselected:\t-1\n";
    expected.replace(expected.find(old_lines), old_lines.size(),
                     "! kestro-xscreensaver select: this line was: mode:\t\trandom\nmode:\t\tone\n"
                     "! kestro-xscreensaver select: this line was: selected:\t-1\nselected:\t249\n");
    EXPECT_EQ(selected.text, expected);

    const ListEdit again = select_kestro(selected.text, kAppDefaults);
    EXPECT_EQ(again.outcome, Outcome::already_selected);
    EXPECT_EQ(again.text, selected.text);

    const ListEdit removed = remove_kestro(selected.text);
    EXPECT_EQ(removed.outcome, Outcome::removed);
    EXPECT_EQ(removed.choice, Choice::put_back);
    EXPECT_EQ(removed.text, original);
}

// Files in other shapes: where the lines go, and that remove takes back
// exactly what select did. Kestro is counted as the daemon counts, switched-off
// entries included.
TEST(SaverChoice, SelectThenRemoveInEveryShape) {
    struct Case {
        std::string text;
        std::string selected;   // the text select makes
        std::size_t place;
    };
    const std::string list = "programs: \\\n  maze -root \\n\\\n  - GL: foo -root \\n\n";
    const std::string with_kestro = "programs: \\\n  maze -root \\n\\\n  - GL: foo -root \\n\\\n" +
                                    std::string("\t\t\t\tkestro --root\t\t\t\t    \\n\n");
    const std::vector<Case> cases = {
        // Neither setting: both go before the list, mode first.
        {"lock: True\n" + list,
         "lock: True\n! kestro-xscreensaver select: this line was not here\nmode:\t\tone\n"
         "! kestro-xscreensaver select: this line was not here\nselected:\t2\n" + with_kestro, 2},
        // Only mode: selected goes after it.
        {"mode: blank\n" + list,
         "! kestro-xscreensaver select: this line was: mode: blank\nmode:\t\tone\n"
         "! kestro-xscreensaver select: this line was not here\nselected:\t2\n" + with_kestro, 2},
        // Only selected, after the list: mode goes before it.
        {list + "Selected:  7 \n",
         with_kestro + "! kestro-xscreensaver select: this line was not here\nmode:\t\tone\n"
                       "! kestro-xscreensaver select: this line was: Selected:  7 \nselected:\t2\n", 2},
        // Kestro listed already, switched off, before the last entry: only the lines change.
        {"mode: one\nselected: 0\nprograms: \\\n  maze -root \\n\\\n  - kestro --root \\n\\\n  foo \\n\n",
         "mode: one\n! kestro-xscreensaver select: this line was: selected: 0\nselected:\t1\n"
         "programs: \\\n  maze -root \\n\\\n  - kestro --root \\n\\\n  foo \\n\n", 1},
        // A switched-on Kestro is picked before a switched-off one.
        {"mode:\t\tone\nprograms: - kestro -root \\n maze \\n kestro -root \\n\n",
         "mode:\t\tone\n! kestro-xscreensaver select: this line was not here\nselected:\t2\n"
         "programs: - kestro -root \\n maze \\n kestro -root \\n\n", 2},
        // No list: the system's and Kestro, the settings before it.
        {"",
         std::string(add_kestro("", kAppDefaults).text)
             .insert(add_kestro("", kAppDefaults).text.find("programs:"),
                     "! kestro-xscreensaver select: this line was not here\nmode:\t\tone\n"
                     "! kestro-xscreensaver select: this line was not here\nselected:\t3\n"),
         3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const ListEdit selected = select_kestro(c.text, kAppDefaults);
        ASSERT_EQ(selected.error, "");
        EXPECT_EQ(selected.outcome, Outcome::selected);
        EXPECT_EQ(selected.place, c.place);
        EXPECT_EQ(selected.text, c.selected);
        EXPECT_EQ(select_kestro(selected.text, kAppDefaults).outcome, Outcome::already_selected);
        const ListEdit removed = remove_kestro(selected.text);
        EXPECT_EQ(removed.choice, Choice::put_back);
        // As add and remove, without select, leave it: where select added Kestro, the text it had.
        EXPECT_EQ(removed.text, remove_kestro(add_kestro(c.text, kAppDefaults).text).text);
    }
}

// remove on a file where Kestro's entry is not the last: whatever "selected:"
// pointed at, it points at the same hack after, or at none (-1) where that
// was Kestro. Comments select left come out whether or not their lines go back.
TEST(SaverChoice, RemoveKeepsTheChoiceOnTheSameHack) {
    struct Case {
        std::string settings, list_after;
        Choice choice;
    };
    const std::string list = "programs: \\\n  maze \\n\\\n  kestro -root \\n\\\n  foo \\n\\\n  - kestro \\n\\\n  bar \\n\n";
    const std::string without = "programs: \\\n  maze \\n\\\n  foo \\n\\\n  bar \\n\n";
    const std::vector<Case> cases = {
        {"mode: one\nselected: 0\n", "mode: one\nselected: 0\n", Choice::unchanged},
        {"mode: one\nselected: 2\n", "mode: one\nselected: 1\n", Choice::unchanged},
        {"mode: random\nselected:\t4 \n", "mode: random\nselected:\t2 \n", Choice::unchanged},
        // Kestro chosen by hand, or with select's comments gone: none now.
        {"mode: one\nselected: 1\n", "mode: one\nselected: -1\n", Choice::cleared},
        {"mode: random\nselected: 3\n", "mode: random\nselected: -1\n", Choice::cleared},
        // Numbers outside the list, and what is no number, stay.
        {"mode: one\nselected: 5\n", "mode: one\nselected: 5\n", Choice::unchanged},
        {"mode: one\nselected: -1\n", "mode: one\nselected: -1\n", Choice::unchanged},
        {"mode: one\nselected: two\n", "mode: one\nselected: two\n", Choice::unchanged},
        // select's comments, but another hack chosen since: the choice follows it.
        {"! kestro-xscreensaver select: this line was: mode: random\nmode: one\n"
         "! kestro-xscreensaver select: this line was: selected: 0\nselected: 4\n",
         "mode: one\nselected: 2\n", Choice::unchanged},
        // Still Kestro: the lines go back, and the old choice, a hack after
        // Kestro's entry, follows that hack.
        {"! kestro-xscreensaver select: this line was: mode: random\nmode: one\n"
         "! kestro-xscreensaver select: this line was: selected: 2\nselected: 1\n",
         "mode: random\nselected: 1\n", Choice::put_back},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        const ListEdit removed = remove_kestro(c.settings + list);
        ASSERT_EQ(removed.outcome, Outcome::removed);
        EXPECT_EQ(removed.text, c.list_after + without);
        EXPECT_EQ(removed.choice, c.choice);
    }
}

// Lists where no one number would pick Kestro for both the daemon and
// xsecurelock, and settings select does not edit: refused, with the reason.
TEST(SaverChoice, SelectRefusesWhatWouldPickAnotherHack) {
    struct Case {
        std::string text, reason;
    };
    const std::vector<Case> cases = {
        {"programs: \\\n  maze \\n\\\n  \\n\\\n  kestro --root \\n\n", "an empty entry (line 3)"},
        {"programs: \\n maze \\n kestro --root \\n\n", "an empty entry (line 1)"},
        {"programs: \\\n  maze \\n\\\n  kestro --root\n", "Kestro's entry, the last of its list of hacks (line 3), has no end"},
        {"programs: maze\n", "the last entry of its list of hacks (line 1) has no end (\\n), so Kestro's after it would have none"},
        {"mode: \\\n one\nprograms: kestro \\n\n", "its mode: setting (line 1) runs over several lines"},
        {"programs: \\\n  maze \\n\\\n", "cut off"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const ListEdit edit = select_kestro(c.text, kAppDefaults);
        EXPECT_NE(edit.error.find(c.reason), std::string::npos) << edit.error;
        EXPECT_EQ(edit.text, "");
    }
    // An empty entry after Kestro's changes neither count; an empty list takes Kestro, with its end.
    EXPECT_EQ(select_kestro("programs: maze \\n kestro \\n \\n foo \\n\n", kAppDefaults).place, 1u);
    const ListEdit into_empty = select_kestro("programs:\n", kAppDefaults);
    EXPECT_EQ(into_empty.error, "");
    EXPECT_EQ(into_empty.place, 0u);
}

}  // namespace
}  // namespace kestro::hosts
