// SPDX-License-Identifier: MIT
// Input ends the saver on the fourth event of a kind; focus flips restart the
// choreography without piling up runs.
#include <gtest/gtest.h>

#include "allocation_count.h"
#include "sim_harness.h"

namespace kestro::test {
namespace {

using K = sim::EventKind;
using rt::EndCause;

// One row of the table: the events to deliver and the end cause the run must report.
struct InputCase {
    const char* name;
    std::vector<K> events;   // delivered half a second apart from t = 5 s
    EndCause cause;
};

class Input : public ::testing::TestWithParam<InputCase> {};

// Each case runs the simulator for 30 seconds. A run that ends early must stop at its last event
// and write an end entry carrying that event's time.
TEST_P(Input, FourthOfAKindEnds) {
    const InputCase& c = GetParam();
    sim::Options o = options(640, 480, 30);
    // Event i is delivered at 5 + 0.5·i seconds, so four events land at 5, 5.5, 6 and 6.5 s.
    for (std::size_t i = 0; i < c.events.size(); ++i) o.events.push_back(at(5 + 0.5 * double(i), c.events[i]));
    const RunResult r = run(o);
    EXPECT_EQ(r.cause, c.cause);
    if (c.cause != EndCause::time_limit) {
        // It ends at the last event, with nothing shown after it.
        EXPECT_EQ(r.shown.back().t_us <= o.events.back().at_us, true);
        // Integer division gives the whole seconds and the remainder adds the half. For four
        // events, (4 − 1) / 2 = 1 gives "6" and 3 % 2 = 1 adds ".5", expecting {"t":6.5,"end":.
        const std::string end = "{\"t\":" + std::to_string(5 + (c.events.size() - 1) / 2) +
                                ((c.events.size() - 1) % 2 ? ".5" : "") + ",\"end\":";
        EXPECT_NE(r.trace.find(end), std::string::npos) << r.trace.substr(r.trace.size() - 200);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Input,
    ::testing::Values(
        InputCase{"three_of_each", {K::key_down, K::button_down, K::pointer_at, K::key_down, K::button_down,
                                    K::pointer_at, K::key_down, K::button_down, K::pointer_at},
                  EndCause::time_limit},
        InputCase{"fourth_key", {K::key_down, K::key_down, K::key_down, K::key_down}, EndCause::key_down},
        InputCase{"fourth_click", {K::button_down, K::button_down, K::button_down, K::button_down},
                  EndCause::mouse_down},
        InputCase{"fourth_move_after_others",
                  {K::pointer_at, K::key_down, K::pointer_at, K::key_down, K::pointer_at, K::key_down,
                   K::pointer_at},
                  EndCause::mouse_move},
        InputCase{"focus_does_not_count",
                  {K::key_down, K::focus_lost, K::focus_gained, K::key_down, K::key_down, K::focus_lost,
                   K::focus_gained, K::key_down},
                  EndCause::key_down},
        InputCase{"click_on_no_button", {K::click, K::click, K::click, K::click, K::click}, EndCause::time_limit}),
    [](const ::testing::TestParamInfo<InputCase>& param) { return std::string(param.param.name); });

// Flips alternate, lost at even i and gained at odd i, 700 µs apart from 5 s. Ten thousand of them
// span 7 s and end at 11.9993 s, well inside the 20 s run.
std::vector<sim::ScriptedEvent> flips(int count) {
    std::vector<sim::ScriptedEvent> e;
    for (int i = 0; i < count; ++i)
        e.push_back({5'000'000 + std::int64_t(i) * 700, i % 2 ? K::focus_gained : K::focus_lost});
    return e;
}

// The count is taken after the platform and saver are built, so only what the run itself leaves
// live is measured.
long allocations_left_by(int flip_count) {
    sim::Options o = options(640, 480, 20);
    o.events = flips(flip_count);
    sim::SimPlatform platform(o, nullptr);
    Saver program(platform);
    const long before = live_allocations();
    platform.run(program);
    return live_allocations() - before;
}

TEST(FocusFlips, TenThousandLeaveOneRunAndNoGrowth) {
    // Equal growth for 10,000 flips and for 2 means restarts accumulate nothing.
    EXPECT_EQ(allocations_left_by(10'000), allocations_left_by(2));

    sim::Options o = options(640, 480, 20);
    o.events = flips(10'000);
    const RunResult r = run(o);
    EXPECT_EQ(r.cause, EndCause::time_limit);
    // After the last flip a single run steps on, 60 twips a step, from the start of the banner push.
    const std::int64_t last = o.events.back().at_us;
    std::vector<float> lefts;
    for (const Shown& s : r.shown)
        if (s.t_us > last && (lefts.empty() || lefts.back() != s.left)) lefts.push_back(s.left);
    // More than 100 distinct positions are needed so the loop below can read indices up to 99.
    ASSERT_GT(lefts.size(), 100u);
    // A constant 60-twip step rules out two runs interleaving their moves.
    for (std::size_t i = 1; i < 100; ++i) EXPECT_EQ(lefts[i] - lefts[i - 1], 60) << i;
}

}  // namespace
}  // namespace kestro::test
