// SPDX-License-Identifier: MIT
// Replays of small recordings written out here: what agrees, the first line
// that differs, and files that are refused as no whole recording. (Real runs
// of every binding are recorded and replayed by the end-to-end tests.)
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "runtime/sim/record_reader.h"
#include "runtime/sim/replay.h"

namespace kestro::sim {
namespace {

const std::string kHeader = "{\"recording\":1,\"binding\":\"x11\",\"per-second\":1000000000,\"slack\":1000000}\n";

// Writes `text` to a file of the test's own folder (the working directory) and reads it back.
LoadedRecording load(const std::string& name, const std::string& text) {
    const std::string path = "replay_test_" + name + ".jsonl";
    std::ofstream(path, std::ios::binary) << text;
    return load_recording(path);
}

struct Case {
    const char* name;
    std::string text;       // after the header
    bool agrees;
    std::size_t line;       // where it differs
    const char* replayed;   // what the replay wrote there
};

class ReplayTest : public ::testing::TestWithParam<Case> {};

TEST_P(ReplayTest, AgreesOrGivesTheFirstLineThatDiffers) {
    const Case& c = GetParam();
    const LoadedRecording recording = load(c.name, kHeader + c.text);
    ASSERT_EQ(recording.error, "");
    const ReplayResult r = replay(recording.lines);
    EXPECT_EQ(r.agrees, c.agrees) << r.recorded << " / " << r.replayed;
    if (c.agrees) return;
    EXPECT_EQ(r.line, c.line);
    EXPECT_EQ(r.replayed, c.replayed);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, ReplayTest,
    ::testing::Values(
        Case{"opens_nothing", "{\"command-line\":\"/x\"}\n{\"end\":\"no-window\"}\n", true, 0, ""},
        Case{"other_copy", "{\"command-line\":\"/s\"}\n{\"other-copy\":true}\n{\"end\":\"other-copy\"}\n", true, 0, ""},
        // No other copy, so the program goes on where the recording says it ended.
        Case{"other_copy_not_so", "{\"command-line\":\"/s\"}\n{\"other-copy\":false}\n{\"end\":\"other-copy\"}\n",
             false, 4, "{\"load\":\"frmSaver\",\"window\":0}"},
        Case{"another_end", "{\"command-line\":\"/x\"}\n{\"end\":\"key-down\"}\n", false, 3,
             "{\"end\":\"no-window\"}"},
        Case{"lines_after_the_end", "{\"command-line\":\"/x\"}\n{\"end\":\"no-window\"}\n{\"stop\":\"signal\"}\n",
             false, 4, "(the run has ended)"},
        // A signal may stop a run between any two records: all before it agreed.
        Case{"stopped_mid_pass", "{\"command-line\":\"/s\"}\n{\"other-copy\":false}\n"
                                 "{\"load\":\"frmSaver\",\"window\":0}\n{\"stop\":\"signal\"}\n",
             true, 0, ""},
        // The saver's window loads: the replay reads the clock, which the recording does not give.
        Case{"no_clock", "{\"command-line\":\"/s\"}\n{\"other-copy\":false}\n{\"load\":\"frmSaver\",\"window\":0}\n"
                         "{\"end\":\"key-down\"}\n",
             false, 5, "{\"clock\":0}"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(ReplayHeaderTest, AHeaderOfOtherKeysDiffersAtItsFirstLine) {
    const LoadedRecording recording =
        load("header", "{\"recording\":1,\"binding\":\"x11\",\"per-second\":1000,\"slack\":0,\"more\":1}\n"
                       "{\"command-line\":\"/x\"}\n{\"end\":\"no-window\"}\n");
    ASSERT_EQ(recording.error, "");
    const ReplayResult r = replay(recording.lines);
    EXPECT_FALSE(r.agrees);
    EXPECT_EQ(r.line, 1u);
}

struct Refused {
    const char* name;
    std::string text;
    const char* why;   // what the message says, after the file's name
};

class RefusedTest : public ::testing::TestWithParam<Refused> {};

TEST_P(RefusedTest, IsNoWholeRecording) {
    const LoadedRecording recording = load(GetParam().name, GetParam().text);
    EXPECT_TRUE(recording.lines.empty());
    EXPECT_NE(recording.error.find(GetParam().why), std::string::npos) << recording.error;
}

const std::string kRun = "{\"command-line\":\"/x\"}\n{\"end\":\"no-window\"}\n";

INSTANTIATE_TEST_SUITE_P(
    Files, RefusedTest,
    ::testing::Values(
        Refused{"empty", "", "is empty"},
        Refused{"cut_mid_line", kHeader + "{\"command-line\":\"/x\"}\n{\"end\":\"no-wi", "its last line is not whole"},
        Refused{"cut_at_a_line", kHeader + "{\"command-line\":\"/x\"}\n", "ends without an end or a stop record"},
        Refused{"not_json", "hello\n", "its first line is no record"},
        Refused{"a_trace", "{\"t\":0,\"end\":\"no-window\"}\n", "no recording header"},
        Refused{"version_2", "{\"recording\":2,\"binding\":\"x11\",\"per-second\":1,\"slack\":0}\n" + kRun,
                "no recording header"},
        Refused{"unknown_kind", kHeader + "{\"command-line\":\"/x\"}\n{\"paint\":1}\n{\"end\":\"no-window\"}\n",
                "line 3 is a record of no known kind"},
        Refused{"two_objects", kHeader + "{\"command-line\":\"/x\"}{\"x\":1}\n{\"end\":\"no-window\"}\n",
                "line 2 is no record"},
        Refused{"repeated_key", kHeader + "{\"command-line\":\"/x\",\"command-line\":\"/s\"}\n{\"end\":\"no-window\"}\n",
                "line 2 is no record"},
        Refused{"crlf", kHeader + "{\"command-line\":\"/x\"}\r\n{\"end\":\"no-window\"}\n", "line 2 is no record"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// A command line is the user's text: quotes, backslashes and control characters travel escaped.
TEST(ReplayCommandLineTest, EscapedTextReadsBackAsTheSameLine) {
    const LoadedRecording recording =
        load("escaped", kHeader + "{\"command-line\":\"/x \\\"a\\\\b\\\"\\u0009\\u001b\"}\n{\"end\":\"no-window\"}\n");
    ASSERT_EQ(recording.error, "");
    EXPECT_EQ(*recording.lines[1].record.string("command-line"), "/x \"a\\b\"\t\x1b");
    EXPECT_TRUE(replay(recording.lines).agrees);
}

}  // namespace
}  // namespace kestro::sim
