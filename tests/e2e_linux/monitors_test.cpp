// SPDX-License-Identifier: MIT
// "/s" on several monitors over a red desktop window: the saver window takes
// the primary, black covers the rest of the other monitors, no desktop pixel
// shows on any and the figure stays on the primary, in full sight, whatever
// the layout: side by side (a 1024x768 primary and an 800x600 to its right),
// a larger projector mirroring the primary from the same corner, or a monitor
// half over it. Input over a cover counts as input on the saver and takes no
// focus. The monitors come from RandR (monitors set on an Xvfb) or from
// Xinerama (an Xephyr joining two screens). When the server's screen or its
// monitors change while it runs, the saver window and the covers follow.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <memory>

#include "tests/e2e_linux/harness.h"
#include "tests/e2e_linux/scenarios.h"

namespace kestro::e2e {
namespace {

const Box kPrimary = scenarios::box("monitors", "primary");
const Box kSecond = scenarios::box("monitors", "second");
constexpr unsigned long kDesktopRed = 0xff0000;
const Box kFrameSize = scenarios::box("saver", "largest_frame");   // the largest animation frame, in pixels

bool red(int r, int g, int b) { return r == 255 && g == 0 && b == 0; }

bool meet(const Box& a, const Box& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool within(const Box& inner, const Box& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

std::optional<WindowInfo> window_at(Xvfb& x, Box outer) {
    for (const WindowInfo& w : x.viewable_windows())
        if (w.outer == outer) return w;
    return std::nullopt;
}

// Which kind of server makes the monitors.
enum class Monitors { randr, xinerama };

struct Layout {
    const char* name;
    Monitors server;
    std::vector<Box> monitors;   // the primary first
    int screen_w, screen_h;
    std::size_t covers;          // how many cover windows it takes
    friend void PrintTo(const Layout& l, std::ostream* os) { *os << l.name; }
};

const Layout kSideBySide{"RandR_side_by_side", Monitors::randr, {kPrimary, kSecond}, 1824, 768, 1};

class OnMonitors : public ::testing::Test {
protected:
    void start(const Layout& layout) {
        if (layout.server == Monitors::randr) {
            x_ = std::make_unique<Xvfb>(layout.screen_w, layout.screen_h);
            for (std::size_t i = 0; i < layout.monitors.size(); ++i) {
                const Box& m = layout.monitors[i];
                // The automatic monitor gives way to one on the output, the primary.
                ASSERT_EQ(x_->run({"xrandr", "--setmonitor", "m" + std::to_string(i),
                                   std::to_string(m.w) + "/270x" + std::to_string(m.h) + "/200+" +
                                       std::to_string(m.x) + "+" + std::to_string(m.y),
                                   i == 0 ? "screen" : "none"}),
                          0);
            }
            ASSERT_EQ(x_->run({"xrandr", "--output", "screen", "--primary"}), 0);
        } else {
            host_ = std::make_unique<Xvfb>(layout.screen_w, layout.screen_h);
            x_ = std::make_unique<Xvfb>(
                *host_, std::vector<std::string>{"-screen", "1024x768+0+0", "-screen", "800x600+1024+0", "+xinerama"});
        }
        x_->colour_window({0, 0, x_->width(), x_->height()}, kDesktopRed);
        saver_.emplace(start_kestro(*x_, {"/s"}, dir_.path()));
        ASSERT_TRUE(x_->wait_for_windows(2 + layout.covers, kWindowCap)) << "not a desktop, a saver and the covers";
        const auto saver = window_at(*x_, layout.monitors.front());
        ASSERT_TRUE(saver) << "no window on the primary monitor";
        saver_window_ = *saver;
    }

    Image shot(const std::string& name) { return x_->screenshot(dir_.path() + "/" + name + ".png"); }

    // Waits until the saver has drawn a step after this call, so it has read
    // every event the server queued for it before the call.
    bool saver_caught_up() {
        const Image before = shot("before");
        return eventually(kLookCap, [&] { return shot("after").rgba != before.rgba; });
    }

    TempDir dir_;
    std::unique_ptr<Xvfb> host_, x_;
    std::optional<Process> saver_;
    WindowInfo saver_window_;
};

class CoverTest : public OnMonitors, public ::testing::WithParamInterface<Layout> {
protected:
    void SetUp() override { start(GetParam()); }
};

TEST_P(CoverTest, EveryMonitorIsCoveredAndTheFigureStaysOnThePrimary) {
    const Layout& layout = GetParam();
    const Box primary = layout.monitors.front();
    EXPECT_TRUE(saver_window_.override_redirect);
    for (const WindowInfo& w : x_->viewable_windows()) {
        if (w.id == saver_window_.id || w.outer == Box{0, 0, x_->width(), x_->height()}) continue;   // the desktop
        EXPECT_TRUE(w.override_redirect) << "a window manager would frame and place a cover";
        EXPECT_FALSE(meet(w.outer, primary)) << "a cover over the primary monitor";
    }
    EXPECT_TRUE(eventually(kLookCap, [&] { return x_->input_focus() == saver_window_.id; })) << "focus on " << x_->input_focus();

    // The banner's push to the right edge, then the first rows run: looks
    // until the banner has gone and ten more after it.
    int looks_after_banner = 0;
    for (int look = 0; look < 200 && looks_after_banner <= 10; ++look) {
        const Image s = x_->capture();
        for (const Box& m : layout.monitors) {
            ASSERT_EQ(count_pixels(s, m, red), 0) << "desktop on the monitor at " << m.x << "," << m.y << ", look " << look;
            const Box drawn = non_black_box(s, m);
            ASSERT_TRUE(drawn.empty() || within(drawn, primary)) << "something drawn off the primary monitor, look " << look;
        }
        const Box drawn = non_black_box(s, primary);
        if (!drawn.empty() && drawn.w <= kFrameSize.w && drawn.h <= kFrameSize.h) ++looks_after_banner;
    }
    EXPECT_GT(looks_after_banner, 10) << "the figure never showed alone on the primary monitor";
}

// Mirrored and cloned layouts, as a laptop shown on a projector makes them:
// the projector shows the figure where it mirrors the primary, and black
// around it.
INSTANTIATE_TEST_SUITE_P(
    Layouts, CoverTest,
    ::testing::Values(kSideBySide,
                      Layout{"Xinerama_side_by_side", Monitors::xinerama, {kPrimary, kSecond}, 1824, 768, 1},
                      Layout{"RandR_projector_larger", Monitors::randr, {kPrimary, {0, 0, 2048, 1536}}, 2048, 1536, 2},
                      Layout{"RandR_half_over", Monitors::randr, {kPrimary, {512, 0, 1024, 768}}, 1536, 768, 1}),
    [](const auto& p) { return std::string(p.param.name); });

// Only on the Xvfb: Xephyr moves its pointer onto the second of its screens
// unreliably, whether by XTEST or by the host's pointer.
class CoverInputTest : public OnMonitors, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override { start(kSideBySide); }
};

TEST_P(CoverInputTest, ThreeLeaveItRunningAndFocusedAndAFourthEndsIt) {
    const std::string kind = GetParam();
    auto move = [&](int i) {
        return x_->run({"xdotool", "mousemove", std::to_string(kSecond.x + 100 + 60 * i), std::to_string(100 + 40 * i)});
    };
    auto input = [&](int i) { return kind == "click" ? x_->run({"xdotool", "click", "1"}) : move(i); };
    if (kind == "click") {
        ASSERT_EQ(move(0), 0);   // onto the cover: one move of four
        ASSERT_TRUE(saver_caught_up()) << "the saver drew nothing more";
    }
    // Motion events read together merge into one move: each input is handled
    // before the next, as a hand's are.
    for (int i = 1; i <= 3; ++i) {
        ASSERT_EQ(input(i), 0);
        ASSERT_TRUE(saver_caught_up()) << "the saver drew nothing more";
    }
    EXPECT_EQ(x_->pointer_alpha_max(), 0) << "the pointer shows over the cover";
    ASSERT_TRUE(saver_caught_up()) << "the saver drew nothing more";
    // A cover that took the focus would take it from the saver, which restarts
    // its run on getting it back; a click counted twice would have ended it.
    EXPECT_EQ(x_->input_focus(), saver_window_.id);
    ASSERT_TRUE(saver_->running()) << "three of a kind over the cover ended it";
    ASSERT_EQ(input(4), 0);
    const auto status = saver_->wait_for(kEndCap);
    ASSERT_TRUE(status) << "a fourth " << kind << " over the cover did not end it";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, CoverInputTest, ::testing::Values("move", "click"),
                         [](const auto& p) { return std::string(p.param); });

// With the pointer over a cover and the focus taken by another client, keys
// still reach the saver, which holds the keyboard.
TEST_F(OnMonitors, KeysWithThePointerOverACoverAndTheFocusElsewhereEndIt) {
    start(kSideBySide);
    ASSERT_EQ(x_->run({"xdotool", "mousemove", std::to_string(kSecond.x + 100), "100"}), 0);
    ASSERT_TRUE(eventually(kLookCap, [&] { return x_->input_focus() == saver_window_.id; }));
    const Window other = x_->colour_window({kSecond.x + 700, 500, 20, 20}, 0x336699);
    XSetInputFocus(x_->display(), other, RevertToParent, CurrentTime);
    ASSERT_EQ(x_->input_focus(), other);
    for (int i = 0; i < 4; ++i) ASSERT_EQ(x_->run({"xdotool", "key", "x"}), 0);
    const auto status = saver_->wait_for(kEndCap);
    ASSERT_TRUE(status) << "four keys did not end it";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
}

// Xephyr changes its screen's size on request and tells its clients, as a
// desktop does when a monitor is plugged in or set up anew. RandR monitors set
// by hand change nothing on their own: a size change makes them read.
TEST(MonitorChangeTest, SaverWindowAndCoversFollowTheScreen) {
    TempDir dir;
    Xvfb host(640, 480);
    Xvfb x(host, {"-screen", "1824x768", "-resizeable"});
    auto xrandr = [&x](std::vector<std::string> args) {
        args.insert(args.begin(), "xrandr");
        return x.run(args);
    };
    ASSERT_EQ(xrandr({"--setmonitor", "left", "1024/270x768/200+0+0", "default"}), 0);
    ASSERT_EQ(xrandr({"--setmonitor", "right", "800/210x600/160+1024+0", "none"}), 0);
    Process saver = start_kestro(x, {"/s"}, dir.path());
    ASSERT_TRUE(x.wait_for_windows(2, kWindowCap)) << "not a saver and a cover";
    ASSERT_TRUE(window_at(x, kPrimary) && window_at(x, kSecond));

    // One monitor, the whole screen: the saver takes it, the cover goes.
    ASSERT_EQ(xrandr({"--delmonitor", "right"}), 0);
    ASSERT_EQ(xrandr({"--delmonitor", "left"}), 0);
    ASSERT_EQ(xrandr({"-s", "1280x1024"}), 0);
    EXPECT_TRUE(eventually(kLookCap, [&] {
        const auto windows = x.viewable_windows();
        return windows.size() == 1 && windows.front().outer == Box{0, 0, 1280, 1024};
    })) << "the saver did not take the one monitor alone";

    // Two again, of other sizes: the saver goes back to the primary, a cover comes.
    ASSERT_EQ(xrandr({"--setmonitor", "left", "1024/270x768/200+0+0", "default"}), 0);
    ASSERT_EQ(xrandr({"--setmonitor", "right", "256/70x960/250+1024+0", "none"}), 0);
    ASSERT_EQ(xrandr({"-s", "1280x960"}), 0);
    EXPECT_TRUE(eventually(kLookCap, [&] {
        return x.viewable_windows().size() == 2 && window_at(x, kPrimary) && window_at(x, {1024, 0, 256, 960});
    })) << "the saver and a cover did not follow the two monitors";
    EXPECT_TRUE(saver.running());
}

// Monitors set and taken away on an Xvfb, the screen's size the same: the
// saver window and the covers follow. The server tells of monitors set by hand
// at its next change of the outputs, here of which one is the primary.
TEST(MonitorChangeTest, SaverWindowAndCoversFollowMonitorsSetAndTakenAway) {
    TempDir dir;
    Xvfb x(1824, 768);
    Process saver = start_kestro(x, {"/s"}, dir.path());
    ASSERT_TRUE(x.wait_for_windows(1, kWindowCap)) << "no saver";
    ASSERT_TRUE(window_at(x, {0, 0, 1824, 768})) << "the saver does not take the one monitor, the whole screen";

    ASSERT_EQ(x.run({"xrandr", "--setmonitor", "left", "1024/270x768/200+0+0", "screen"}), 0);
    ASSERT_EQ(x.run({"xrandr", "--setmonitor", "right", "800/210x600/160+1024+0", "none"}), 0);
    ASSERT_EQ(x.run({"xrandr", "--output", "screen", "--primary"}), 0);
    EXPECT_TRUE(eventually(kLookCap, [&] {
        return x.viewable_windows().size() == 2 && window_at(x, kPrimary) && window_at(x, kSecond);
    })) << "the saver and a cover did not follow the two monitors";

    ASSERT_EQ(x.run({"xrandr", "--delmonitor", "right"}), 0);
    ASSERT_EQ(x.run({"xrandr", "--noprimary"}), 0);
    EXPECT_TRUE(eventually(kLookCap, [&] {
        const auto windows = x.viewable_windows();
        return windows.size() == 1 && windows.front().outer == kPrimary;
    })) << "the cover of the monitor taken away stayed";
    EXPECT_TRUE(saver.running());
}

}  // namespace
}  // namespace kestro::e2e
