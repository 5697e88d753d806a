// SPDX-License-Identifier: MIT
// Kestro's entry in an xscreensaver settings file's list of hacks, as text:
// added on a line of its own, found in every form a list may hold it, taken
// out again byte for byte, and texts that are not such a file refused.
#include "hosts/xscreensaver/programs_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/unit_linux/settings_fixtures.h"

namespace kestro::hosts {
namespace {

using Outcome = ListEdit::Outcome;

// The line add_kestro writes after an entry that ends as the settings program ends them.
constexpr std::string_view kKestroLine = "\t\t\t\tkestro --root\t\t\t\t    \\n\n";

// The file the real settings program writes, whose list ends in a blank line
// that its last entry continues into: the list gains exactly Kestro's line,
// laid out as the others, after the last entry; a second add changes nothing,
// and remove gives the file back byte for byte.
TEST(ProgramsList, FileOfTheSettingsProgramGainsOneLineAndGetsItBack) {
    const std::string original = fixture("settings_program.xscreensaver");
    const std::string last = "- GL: \t\t\t\tsquirtorus --root\t\t\t    \\n\\\n\n";
    const auto at = original.find(last);
    ASSERT_NE(at, std::string::npos);

    const ListEdit added = add_kestro(original, kAppDefaults);
    ASSERT_EQ(added.error, "");
    EXPECT_EQ(added.outcome, Outcome::added);
    std::string expected = original;
    expected.insert(at + last.size() - 1, "\t\t\t\tkestro --root\t\t\t\t    \\n\\\n");
    EXPECT_EQ(added.text, expected);

    const ListEdit again = add_kestro(added.text, kAppDefaults);
    EXPECT_EQ(again.outcome, Outcome::already_there);
    EXPECT_FALSE(again.switched_off);
    EXPECT_EQ(again.text, added.text);

    const ListEdit removed = remove_kestro(added.text);
    EXPECT_EQ(removed.outcome, Outcome::removed);
    EXPECT_EQ(removed.text, original);
    EXPECT_EQ(remove_kestro(removed.text).outcome, Outcome::not_there);
}

// Lists in the shapes people and programs write them: add puts Kestro in, and
// remove restores the text exactly.
TEST(ProgramsList, AddThenRemoveRestoresEveryShapeOfList) {
    const std::vector<std::string> texts = {
        "programs:\tmaze -root\n",                                     // one line, no end of entry
        "programs:\n",                                                 // empty
        "programs:   \n",                                              // blanks only
        "programs: \\\n  maze -root \\n\\\n  - GL: foo -root \\n   \n",   // blanks after the last end
        "programs: \\\n  maze -root \\n\\\n  bar -root\n",              // the last entry without an end
        "programs: \\\n  maze -root \\n\\\n\n",                         // a blank line ends it
        "programs: \\\n  maze -root \\\n\t\n",                           // so, after an entry without an end
        "programs: \\\n\n",                                            // so, and nothing else
        "# mine\ntimeout: 0:05:00\nprograms:\tmaze -root \\n\\\n\t\"Name\" foo\t\\n\nlock: True\n",
        "*programs: maze -root \\n\n",                                 // the app-defaults spelling
        "programs: old -root\nprograms: maze -root \\n\nmode: one",    // two lists; no final line feed
        "lines: a \\\\\nprograms:\tmaze -root \\\\n\\\n\tb -root\\n\n",  // escaped backslashes
        "programs: \\\n  maze \\\n  -root \\n\\\n  foo \\\n  -root \\n\n",      // entries over two lines
        "programs: \\\n  maze -root \\n\\\n  foo \\\n  -root\n",                // so, the last without an end
    };
    for (const auto& text : texts) {
        SCOPED_TRACE(text);
        const ListEdit added = add_kestro(text, kAppDefaults);
        ASSERT_EQ(added.error, "");
        ASSERT_EQ(added.outcome, Outcome::added);
        EXPECT_EQ(add_kestro(added.text, kAppDefaults).outcome, Outcome::already_there);
        const ListEdit removed = remove_kestro(added.text);
        EXPECT_EQ(removed.outcome, Outcome::removed);
        EXPECT_EQ(removed.text, text);
    }
}

// The last of two lists is the one the daemon takes, and the one that changes.
TEST(ProgramsList, TheLastListIsEdited) {
    const ListEdit added = add_kestro("programs: old -root \\n\nprograms: maze -root \\n\n", kAppDefaults);
    EXPECT_EQ(added.text, "programs: old -root \\n\nprograms: maze -root \\n\\\n" + std::string(kKestroLine));
}

// Kestro is found however the list names it; names that only look alike are not Kestro.
TEST(ProgramsList, FindsKestroInEveryForm) {
    struct Case {
        std::string list;
        bool there;
        bool switched_off;
    };
    const std::vector<Case> cases = {
        {"programs: kestro -root\n", true, false},
        {"programs: maze -root \\n\\\n  - kestro --root \\n\n", true, true},
        {"programs: maze -root \\n\\\n  -\tGL: \"Kestro\" /usr/libexec/xscreensaver/kestro --root \\n\n", true, true},
        {"programs: - kestro -root \\n kestro -root \\n\n", true, false},
        {"programs: kestro2 -root \\n\\\n  mykestro -root \\n\\\n  \"kestro\" maze -root \\n\n", false, false},
        {"programs: maze -root -text kestro \\n\n", false, false},
        {"# programs: kestro -root\nprograms: maze\n", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        const ListEdit added = add_kestro(c.list, kAppDefaults);
        ASSERT_EQ(added.error, "");
        EXPECT_EQ(added.outcome, c.there ? Outcome::already_there : Outcome::added);
        EXPECT_EQ(added.switched_off, c.switched_off);
        if (c.there) {
            EXPECT_EQ(added.text, c.list);
        }
        EXPECT_EQ(remove_kestro(c.list).outcome, c.there ? Outcome::removed : Outcome::not_there);
    }
}

// Every Kestro entry goes, the switched-off ones too; where one shares a line
// with other entries, the list is written again one entry a line, the others
// all kept and nothing outside the list touched.
TEST(ProgramsList, RemoveTakesOutEveryKestroEntry) {
    const ListEdit own_lines =
        remove_kestro("a: 1\nprograms: \\\n  kestro -root \\n\\\n  maze -root \\n\\\n  - kestro --root \\n\nb: 2\n");
    EXPECT_EQ(own_lines.text, "a: 1\nprograms: \\\n  maze -root \\n\nb: 2\n");

    const ListEdit shared = remove_kestro("a: 1\nprograms:\tmaze -root \\n kestro -root \\n - GL: foo\nb: 2\n");
    EXPECT_EQ(shared.outcome, Outcome::removed);
    EXPECT_EQ(shared.text,
              "a: 1\nprograms:\t\t\t\t\t\t\t\t      \\\n"
              "\t\t\t\tmaze -root\t\t\t\t    \\n\\\n"
              "\t\t\t\t- GL: foo\t\t\t\t    \\n\nb: 2\n");

    EXPECT_EQ(remove_kestro("programs: kestro -root\n").text, "programs:\n");
}

// An entry ends at its "\n", however many lines it runs over: remove takes
// Kestro's entry out whole, and the entries around it stay as they are.
TEST(ProgramsList, RemoveTakesAnEntryOverSeveralLinesWhole) {
    struct Case {
        std::string list, without;
    };
    const std::vector<Case> cases = {
        // Kestro's options on a line of their own.
        {"mode: random\nprograms: \\\n  maze --root \\n\\\n  kestro --root \\\n  -delay 5 \\n\\\n  foo --root \\n\n",
         "mode: random\nprograms: \\\n  maze --root \\n\\\n  foo --root \\n\n"},
        // Its name on the first line, the command on the next.
        {"programs: \\\n  maze --root \\n\\\n  \"Kestro\" kestro \\\n  --root \\n\\\n  foo --root \\n\n",
         "programs: \\\n  maze --root \\n\\\n  foo --root \\n\n"},
        // Over three lines, and the last entry of the list.
        {"programs: \\\n  maze --root \\n\\\n  - GL: \\\n  kestro \\\n  --root \\n\n",
         "programs: \\\n  maze --root \\n\n"},
        // Another entry over two lines stays as it is.
        {"programs: \\\n  maze \\\n  --root \\n\\\n  kestro --root \\n\\\n  foo \\\n  --root \\n\n",
         "programs: \\\n  maze \\\n  --root \\n\\\n  foo \\\n  --root \\n\n"},
        // Kestro's last line holds the start of the next entry: the list is
        // written again, one entry a line.
        {"programs: \\\n  maze --root \\n\\\n  kestro \\\n  --root \\n foo --root \\n\n",
         "programs:\t\t\t\t\t\t\t\t      \\\n\t\t\t\tmaze --root\t\t\t\t    \\n\\\n"
         "\t\t\t\tfoo --root\t\t\t\t    \\n\n"},
        // So when the next entry goes on over further lines.
        {"programs: \\\n  kestro \\\n  --root \\n foo \\\n  --root \\n\n",
         "programs:\t\t\t\t\t\t\t\t      \\\n\t\t\t\tfoo   --root\t\t\t\t    \\n\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        const ListEdit removed = remove_kestro(c.list);
        ASSERT_EQ(removed.error, "");
        EXPECT_EQ(removed.outcome, Outcome::removed);
        EXPECT_EQ(removed.text, c.without);
        // Kestro is found in it however it is laid out, and add changes nothing.
        EXPECT_EQ(add_kestro(c.list, kAppDefaults).outcome, Outcome::already_there);
    }
}

// Without a list of its own, the file gets the system's, under the user's
// name for it, with Kestro: after everything it held, or alone in a new file.
TEST(ProgramsList, WithoutAListTheSystemsIsTaken) {
    const std::string system_list =
        "programs:\t\t\t\t\t\t\t\t      \\\n"
        "\t\t\t\tmaze --root\t\t\t\t    \\n\\\n"
        "- GL: \t\t\t\tsuperquadrics --root\t\t\t    \\n\\\n"
        "\t\t\t\tattraction --root\t\t\t    \\n\\\n" +
        std::string(kKestroLine);

    const ListEdit own_settings = add_kestro("timeout: 0:05:00\nlock: True", kAppDefaults);
    ASSERT_EQ(own_settings.error, "");
    EXPECT_EQ(own_settings.text, "timeout: 0:05:00\nlock: True\n\n" + system_list);

    const ListEdit fresh = add_kestro("", kAppDefaults);
    ASSERT_EQ(fresh.outcome, Outcome::added);
    EXPECT_TRUE(fresh.text.starts_with("# "));
    EXPECT_TRUE(fresh.text.ends_with("\n\n" + system_list));
    for (const auto line : {"timeout", "lock", "name", "*"}) EXPECT_EQ(fresh.text.find(std::string("\n") + line), std::string::npos);

    EXPECT_NE(add_kestro("", "*timeout: 0:10:00\n").error, "");
    EXPECT_NE(add_kestro("", "*programs: a \\n\\\n").error, "");
}

// What is not an xscreensaver settings file is refused, with the reason.
TEST(ProgramsList, RefusesWhatIsNotASettingsFile) {
    struct Case {
        std::string text;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"timeout: 0:10:00\nprograms: \\\n  maze -root \\n\\\n  foo -root \\n\\\n", "list of hacks (programs:, line 2) is cut off"},
        {"programs: \\\n  maze -root \\n\\\n  fo", "list of hacks (programs:, line 1) is cut off"},
        {"lock: True\ntext: a \\", "setting on line 2 is cut off"},
        {std::string("programs: maze\n\0\x01\x02", 18), "control byte 0x00 at offset 15"},
        {"programs: maze -root \\n\r\n", "control byte 0x0d"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        for (const ListEdit& edit : {add_kestro(c.text, kAppDefaults), remove_kestro(c.text)}) {
            EXPECT_NE(edit.error.find(c.reason), std::string::npos) << edit.error;
            EXPECT_EQ(edit.text, "");
        }
    }
}

}  // namespace
}  // namespace kestro::hosts
