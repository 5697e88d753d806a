// SPDX-License-Identifier: MIT
// The layout's timers on the common loop: each ticks at its own interval from
// load, and an interval of 0 leaves a timer off rather than stalling the loop.
#include <gtest/gtest.h>

#include <map>

#include "runtime/sim/sim_platform.h"

namespace kestro::test {
namespace {

class TickCounter final : public rt::EventSink, public rt::Program {
public:
    TickCounter(rt::Platform& platform, std::vector<int> intervals_ms) : platform_(platform) {
        for (int ms : intervals_ms) {
            rt::ElementLayout timer;
            timer.name = "tmr" + std::to_string(layout_.elements.size());
            timer.kind = rt::ElementKind::timer;
            timer.interval_ms = ms;
            layout_.elements.push_back(timer);
        }
    }
    void Main() override {
        window_ = platform_.load_window(layout_, *this);
        platform_.show_window(*window_, rt::ShowStyle::modeless);
    }
    bool has_window() const override { return window_ != nullptr; }
    void tick(std::size_t element) override { ++ticks[element]; }

    std::map<std::size_t, int> ticks;

private:
    rt::Platform& platform_;
    rt::WindowLayout layout_;
    std::unique_ptr<rt::Form> window_;
};

TEST(Timers, EachTicksAtItsIntervalAndAnIntervalOfZeroIsOff) {
    sim::Options o;
    o.limit_us = 1'000'000;
    sim::SimPlatform platform(o, nullptr);
    TickCounter program(platform, {0, 10, 250, 0});
    EXPECT_EQ(platform.run(program), rt::EndCause::time_limit);
    EXPECT_EQ(program.ticks, (std::map<std::size_t, int>{{1, 100}, {2, 4}}));
}

}  // namespace
}  // namespace kestro::test
