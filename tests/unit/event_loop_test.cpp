// SPDX-License-Identifier: MIT
// The common loop's wake-ups: with a slack, a tick that falls within it of the
// end of a script's wait is served by the same wake-up; without one (the
// simulator), every deadline keeps its exact count. And the common input:
// the router that the simulator and the web page deliver through, and the
// reports of the bindings' native windows.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "runtime/common/event_loop.h"
#include "runtime/common/input.h"
#include "runtime/common/loaded_window.h"

namespace kestro::test {
namespace {

using rt::Counts;

// A clock in microseconds that the test sets; sleeping jumps to the armed deadline.
class ManualHost final : public rt::LoopHost {
public:
    Counts now() const override { return now_; }
    void pump() override {}
    void handled() override {}
    void draw() override {}
    void arm(std::optional<Counts> deadline) override { armed = deadline; }
    void sleep() override { now_ = *armed; }

    Counts now_ = 0;
    std::optional<Counts> armed;
};

class WaitingSink final : public rt::EventSink {
public:
    void tick(std::size_t) override { ticks.push_back(now()); }
    void focus_gained() override { heard.push_back("focus-gained"); }
    void mouse_move() override { heard.push_back("move"); }
    void click(std::size_t element) override { heard.push_back("click " + std::to_string(element)); }
    std::vector<std::string> heard;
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

    loop.run_pass();
    ASSERT_EQ(host.armed, c.wake);
    host.sleep();
    loop.run_pass();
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

TEST(InputRouter, FocusPendingPointerPlacesAndTheDefaultButton) {
    ManualHost host;
    WaitingSink sink;
    sink.host = &host;
    rt::EventLoop loop(host, 1'000'000);
    rt::WindowLayout layout = one_timer(100);
    rt::ElementLayout okay;
    okay.name = "cmdOK";
    okay.kind = rt::ElementKind::push_button;
    okay.tab_index = 0;
    layout.elements.push_back(okay);   // element 1
    BareWindow window(loop, layout, sink);
    rt::InputRouter router(loop);
    std::vector<std::string> traced;
    const auto route = [&](const rt::Input& input) {
        router.route(input, [&](const rt::Input& heard) { traced.push_back(std::to_string(int(heard.kind))); });
    };

    route(rt::Input(rt::InputKind::pointer_at, 5, 5));   // no window yet: where the pointer is, unheard
    router.shown(window, rt::ShowStyle::modal);
    const auto pending = router.take_pending();
    ASSERT_TRUE(pending);
    route(*pending);
    EXPECT_FALSE(router.take_pending());
    route(rt::Input(rt::InputKind::pointer_at, 5, 5));   // the same place: no move
    route(rt::Input(rt::InputKind::pointer_at, 6, 5));
    route(rt::Input::clicked(std::nullopt));               // Enter: the default button
    route(rt::Input::clicked(7));
    EXPECT_EQ(sink.heard, (std::vector<std::string>{"focus-gained", "move", "click 1", "click 7"}));
    EXPECT_EQ(traced.size(), 4u);

    rt::InputRouter unfocused(loop);   // a modeless show takes no focus
    unfocused.shown(window, rt::ShowStyle::modeless);
    EXPECT_FALSE(unfocused.take_pending());
}

// A native window's reports: the place it was shown at and each repeated place
// are no move; the window and its covers share one place, so a report from a
// cover at the window's last place is none either. Two windows keep their own.
TEST(Report, OnlyANewPlaceIsAMoveForEachWindow) {
    ManualHost host;
    WaitingSink sink, other_sink;
    rt::EventLoop loop(host, 1'000'000);
    BareWindow window(loop, one_timer(100), sink);
    BareWindow other(loop, one_timer(100), other_sink);

    rt::report(window, rt::Input(rt::InputKind::pointer_at, 3, 4));   // the first says where it is
    rt::report(window, rt::Input(rt::InputKind::pointer_at, 3, 4));
    rt::report(window, rt::Input(rt::InputKind::pointer_at, 3, 5));
    rt::report(window, rt::Input(rt::InputKind::focus_gained));
    rt::report(window, rt::Input(rt::InputKind::pointer_at, 3, 5));   // a cover's, at the same place
    EXPECT_EQ(sink.heard, (std::vector<std::string>{"move", "focus-gained"}));

    other.pointer_seen(3, 5);   // shown where the pointer is
    rt::report(other, rt::Input(rt::InputKind::pointer_at, 3, 5));
    rt::report(other, rt::Input(rt::InputKind::pointer_at, 0, 0));
    EXPECT_EQ(other_sink.heard, (std::vector<std::string>{"move"}));
}

}  // namespace
}  // namespace kestro::test
