// SPDX-License-Identifier: MIT
// Start-up: which command lines open what, the other-copy rule, and the state
// of the saver window when it is first shown.
#include <gtest/gtest.h>

#include <cctype>

#include "runtime/common/trace.h"
#include "sim_harness.h"

namespace kestro::test {
namespace {

using rt::EndCause;

struct CommandCase {
    std::string command;
    bool other_copy;
    EndCause cause;
    const char* shown;   // the window shown, or null
};

class CommandLine : public ::testing::TestWithParam<CommandCase> {};

// Each run is one second on a 640x480 screen. A window counts as opened when the trace holds a
// "show" record naming it.
TEST_P(CommandLine, OpensWhatTheCommandAsksFor) {
    const CommandCase& c = GetParam();
    sim::Options o = options(640, 480, 1, c.command);
    o.other_copy = c.other_copy;
    const RunResult r = run(o);
    EXPECT_EQ(r.cause, c.cause);
    if (c.shown) {
        EXPECT_NE(r.trace.find(std::string("\"show\":\"") + c.shown + "\""), std::string::npos) << r.trace;
    } else {
        EXPECT_EQ(r.trace.find("\"show\""), std::string::npos) << r.trace;
    }
}

// Only the exact lowercase "/c" and "/s" open a window. "/c" opens frmConfig whether or not
// another copy runs. "/s" with another copy ends as other_copy with nothing shown. Other case, a
// trailing space, a suffix, another prefix or an empty line all end as no_window.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandLine,
    ::testing::Values(CommandCase{"/c", false, EndCause::time_limit, "frmConfig"},
                      CommandCase{"/c", true, EndCause::time_limit, "frmConfig"},
                      CommandCase{"/s", false, EndCause::time_limit, "frmSaver"},
                      CommandCase{"/s", true, EndCause::other_copy, nullptr},
                      CommandCase{"", false, EndCause::no_window, nullptr},
                      CommandCase{"/S", false, EndCause::no_window, nullptr},
                      CommandCase{"/C", false, EndCause::no_window, nullptr},
                      CommandCase{"/c:123", false, EndCause::no_window, nullptr},
                      CommandCase{"/c ", false, EndCause::no_window, nullptr},
                      CommandCase{"/s ", false, EndCause::no_window, nullptr},
                      CommandCase{"/p 123", true, EndCause::no_window, nullptr},
                      CommandCase{"/a 5", false, EndCause::no_window, nullptr},
                      CommandCase{"-s", false, EndCause::no_window, nullptr},
                      CommandCase{"s", false, EndCause::no_window, nullptr}),
    [](const ::testing::TestParamInfo<CommandCase>& p) {
        // The index keeps names unique: "/s" and "-s" both become "_s" once characters that are
        // not letters or digits are replaced.
        std::string name = "case" + std::to_string(p.index) + "_";
        for (char ch : p.param.command) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name + (p.param.other_copy ? "_other_copy" : "");
    });

// The key press at 2 s does not end the dialog. The click at 3 s ends it as okay, stamped t 3.
TEST(Startup, OkayEndsTheDialog) {
    sim::Options o = options(640, 480, 10, "/c");
    o.events = {at(2, sim::EventKind::key_down), at(3, sim::EventKind::click)};
    const RunResult r = run(o);
    EXPECT_EQ(r.cause, EndCause::okay);
    EXPECT_NE(r.trace.find("{\"t\":3,\"end\":\"okay\"}"), std::string::npos) << r.trace;
}

struct CentreCase {
    int w, h;
    float left, top;
};

class Centring : public ::testing::TestWithParam<CentreCase> {};

// The stage sprite is centred on the screen, each half computed on its own, so
// half twips survive; the window shows it so until the script's first step.
TEST_P(Centring, StageSpriteStartsAtTheScreenCentre) {
    // A zero limit ends the run straight after the window shows, so the second trace line is the
    // first state.
    const CentreCase& c = GetParam();
    const RunResult r = run(options(c.w, c.h, 0));
    std::istringstream lines(r.trace);
    std::string show, state;
    std::getline(lines, show);
    std::getline(lines, state);
    EXPECT_NE(state.find("\"stage\":[" + sim::format_twips(c.left) + "," + sim::format_twips(c.top) +
                         ",825,795],\"picture\":\"imgSaver(0)\",\"banner\":null"),
              std::string::npos)
        << state;
}

// At 15 twips a pixel, 640 pixels are 9600 twips, and 9600/2 - 825/2 = 4800 - 412.5 = 4387.5. For
// 641 pixels it is 4807.5 - 412.5 = 4395. A screen smaller than the picture gives negative places
// such as -112.5.
INSTANTIATE_TEST_SUITE_P(Table, Centring,
                         ::testing::Values(CentreCase{640, 480, 4387.5f, 3202.5f},
                                           CentreCase{1024, 768, 7267.5f, 5362.5f},
                                           CentreCase{641, 481, 4395.f, 3210.f},
                                           CentreCase{40, 30, -112.5f, -172.5f}),
                         [](const ::testing::TestParamInfo<CentreCase>& p) {
                             return std::to_string(p.param.w) + "x" + std::to_string(p.param.h);
                         });

TEST(Startup, FirstTraceLinesShowTheWindowThenTheScriptStarting) {
    // A 5 ms run shows the window, its first state, the focus gained and the script's first step
    // at t 0, then ends. That first step sets mode 2, moves the stage to 60,3285 and shows the
    // banner at 885,0.
    const RunResult r = run(options(1024, 768, 0.005));
    std::istringstream lines(r.trace);
    std::string line;
    std::vector<std::string> first;
    while (first.size() < 5 && std::getline(lines, line)) first.push_back(line);
    ASSERT_EQ(first.size(), 5u);
    EXPECT_EQ(first[0], R"j({"t":0,"show":"frmSaver","left":0,"top":0,"width":15360,"height":11520})j");
    EXPECT_EQ(first[1],
              R"j({"t":0,"mode":null,"frame":null,"stage":[7267.5,5362.5,825,795],"picture":"imgSaver(0)","banner":null})j");
    EXPECT_EQ(first[2], R"j({"t":0,"event":"focus-gained"})j");
    EXPECT_EQ(first[3],
              R"j({"t":0,"mode":2,"frame":null,"stage":[60,3285,825,795],"picture":"imgSaver(0)","banner":[885,0]})j");
    EXPECT_EQ(first[4], R"j({"t":0.005,"end":"time-limit"})j");
}

// In the trace, the record after a regained focus is already the new run's
// first step, whatever the frame cycler's tick of the same moment shows.
TEST(Startup, TraceAfterARegainShowsTheFirstStepFirst) {
    sim::Options o = options(1024, 768, 11);
    // The focus is lost at 10 s and regained at 10.5 s, within an 11 s run.
    o.events = {at(10, sim::EventKind::focus_lost), at(10.5, sim::EventKind::focus_gained)};
    std::istringstream lines(run(o).trace);
    std::string line;
    // Lines up to and including the regained focus are skipped.
    while (std::getline(lines, line) && line != R"j({"t":10.5,"event":"focus-gained"})j") {
    }
    ASSERT_TRUE(std::getline(lines, line));
    // The next line is already the restarted script's first step, with mode 2 and the stage back
    // at 60,3285 as at start-up.
    EXPECT_TRUE(line.starts_with(R"j({"t":10.5,"mode":2,)j")) << line;
    EXPECT_NE(line.find(R"j("stage":[60,3285,)j"), std::string::npos) << line;
}

}  // namespace
}  // namespace kestro::test
