// SPDX-License-Identifier: MIT
// The common loop's wake-ups: with a slack, a tick that falls within it of the
// end of a script's wait is served by the same wake-up; without one (the
// simulator), every deadline keeps its exact count.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "runtime/common/event_loop.h"
#include "runtime/common/loaded_window.h"

namespace kestro::test {
namespace {

using rt::Counts;

// A clock in microseconds that the test sets; sleeping jumps to the armed deadline.
class ManualHost final : public rt::LoopHost {
public:
    Counts now() const override { return now_; }
    void pump() override {}
    void draw() override {}
    void arm(std::optional<Counts> deadline) override { armed = deadline; }
    void sleep() override { now_ = *armed; }

    Counts now_ = 0;
    std::optional<Counts> armed;
};

class WaitingSink final : public rt::EventSink {
public:
    void tick(std::size_t) override { ticks.push_back(now()); }
    std::optional<rt::PacedWait> script_wait() const override { return wait; }

    std::optional<rt::PacedWait> wait;
    std::vector<Counts> ticks;
    const ManualHost* host = nullptr;

private:
    Counts now() const { return host->now(); }
};

class BareWindow final : public rt::LoadedWindow {
public:
    BareWindow(rt::EventLoop& loop, const rt::WindowLayout& layout, rt::EventSink& sink)
        : rt::LoadedWindow(loop, layout, sink, [](const rt::ElementLayout&) { return nullptr; }) {}
    rt::Geometry geometry() const override { return {}; }
    bool open() const override { return true; }
};

rt::WindowLayout one_timer(int interval_ms) {
    rt::WindowLayout layout;
    rt::ElementLayout timer;
    timer.name = "tmr";
    timer.kind = rt::ElementKind::timer;
    timer.interval_ms = interval_ms;
    layout.elements.push_back(timer);
    return layout;
}

struct WakeCase {
    const char* name;
    Counts slack;
    double wait_seconds;            // a wait that began at 0
    Counts wake;                    // when the loop arms its first wake-up
    std::vector<Counts> ticks;      // ticks run at that wake-up
};

class Wakes : public ::testing::TestWithParam<WakeCase> {};

TEST_P(Wakes, ATickNearTheEndOfAWaitSharesItsWakeUp) {
    const WakeCase& c = GetParam();
    ManualHost host;
    WaitingSink sink;
    sink.host = &host;
    sink.wait = rt::PacedWait{0, c.wait_seconds};
    rt::EventLoop loop(host, 1'000'000, c.slack);
    BareWindow window(loop, one_timer(100), sink);   // ticks at 100'000 µs

    EXPECT_TRUE(loop.run_round());
    ASSERT_EQ(host.armed, c.wake);
    host.sleep();
    loop.run_round();
    EXPECT_EQ(sink.ticks, c.ticks);
}

// A wait of s seconds is over at the first microsecond past s.
INSTANTIATE_TEST_SUITE_P(
    Table, Wakes,
    ::testing::Values(WakeCase{"tick_just_before_the_end", 1000, 0.1005, 100'501, {100'501}},
                      WakeCase{"tick_just_after_the_end", 1000, 0.0995, 99'501, {99'501}},
                      WakeCase{"tick_beyond_the_slack", 1000, 0.102, 100'000, {100'000}},
                      WakeCase{"wait_ends_beyond_the_slack", 1000, 0.098, 98'001, {}},
                      WakeCase{"no_slack_tick_first", 0, 0.1005, 100'000, {100'000}},
                      WakeCase{"no_slack_wait_first", 0, 0.0995, 99'501, {}}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace kestro::test
