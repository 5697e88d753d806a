// SPDX-License-Identifier: MIT
// "/s" on a private X server: the window, what it shows, the pointer, the focus
// restart, another client hiding the window, and how the saver ends on signals
// and on losing the X server.
#include <gtest/gtest.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>

#include "tests/e2e_linux/harness.h"
#include "tests/e2e_linux/scenarios.h"

namespace kestro::e2e {
namespace {

constexpr int kWidth = 640, kHeight = 480;
const Box kFrameSize = scenarios::box("saver", "largest_frame");   // the largest animation frame, in pixels

// The saver started and its window shown.
class SaverTest : public ::testing::Test {
protected:
    void SetUp() override {
        saver_.emplace(start_kestro(x_, {"/s"}, dir_.path(), stderr_path()));
        ASSERT_TRUE(x_.wait_for_windows(1, kWindowCap)) << "no saver window";
        window_ = x_.viewable_windows().front();
    }

    Image shot(const std::string& name) { return x_.screenshot(dir_.path() + "/" + name + ".png"); }
    std::string stderr_path() const { return dir_.path() + "/stderr"; }

    // Waits for a screenshot in which only something no larger than one frame
    // shows (the banner is hidden); the last one taken.
    std::optional<Image> wait_for_figure_alone() {
        std::optional<Image> found;
        eventually(kLookCap, [&] {
            Image s = shot("alone");
            const Box b = non_black_box(s);
            if (b.w > kFrameSize.w || b.h > kFrameSize.h) return false;
            found = std::move(s);
            return true;
        });
        return found;
    }

    TempDir dir_;
    Xvfb x_{kWidth, kHeight};
    std::optional<Process> saver_;
    WindowInfo window_;
};

TEST_F(SaverTest, OneBorderlessBlackWindowCoversTheScreenExactly) {
    EXPECT_EQ(window_.outer, (Box{0, 0, kWidth, kHeight}));
    EXPECT_TRUE(window_.override_redirect) << "a window manager would frame and place it";
    // kestro takes the focus once the window is first exposed, a moment after it shows.
    EXPECT_TRUE(eventually(kLookCap, [&] { return x_.input_focus() == window_.id; })) << "focus on " << x_.input_focus();
    // Once the banner has gone, nothing but the figure is not black.
    const auto alone = wait_for_figure_alone();
    ASSERT_TRUE(alone) << "the screen never showed black with at most one figure";
    EXPECT_EQ(x_.viewable_windows().size(), 1u);
}

TEST_F(SaverTest, PointerIsInvisibleOverTheWindow) {
    // FLTK sets a window's pointer only once the window exists, so for a moment
    // after it appears the server may still show the previous one.
    EXPECT_TRUE(eventually(kLookCap, [&] { return x_.pointer_alpha_max() == 0; })) << "at the start position";
    x_.run({"xdotool", "mousemove", "5", "5"});
    EXPECT_TRUE(saver_->running());
    EXPECT_EQ(x_.pointer_alpha_max(), 0) << "in a corner";
}

TEST_F(SaverTest, FigureMoves) {
    // The window may be mapped a moment before its first picture is drawn.
    Box first;
    ASSERT_TRUE(eventually(kLookCap, [&] { return !(first = non_black_box(shot("move1"))).empty(); })) << "nothing drawn";
    Box second;
    EXPECT_TRUE(eventually(kLookCap, [&] {
        second = non_black_box(shot("move2"));
        return !second.empty() && second != first;
    })) << "nothing moved";
}

TEST_F(SaverTest, RegainingTheFocusRestartsWithTheBanner) {
    ASSERT_TRUE(wait_for_figure_alone()) << "the banner never went";
    const Window root = DefaultRootWindow(x_.display());
    x_.run({"xdotool", "windowfocus", "--sync", std::to_string(root)});
    x_.run({"xdotool", "windowfocus", "--sync", std::to_string(window_.id)});
    const bool banner = eventually(kLookCap, [&] {
        const Box b = non_black_box(shot("restart"));
        return b.w > 200 && b.h > 200;
    });
    EXPECT_TRUE(banner) << "the choreography did not start over";
    EXPECT_TRUE(saver_->running());
}

// Another client hides the saver's window, the way `xdotool windowunmap` or an
// ICCCM withdrawal does.
struct Hiding {
    const char* name;
    void (*hide)(Display*, Window);
    friend void PrintTo(const Hiding& h, std::ostream* os) { *os << h.name; }
};

class SaverHiddenTest : public SaverTest, public ::testing::WithParamInterface<Hiding> {
protected:
    bool hidden_and_back() { return x_.hidden_and_back(window_.id, GetParam().hide); }
};

TEST_P(SaverHiddenTest, ComesBackWithTheFocusAndStillEndsOnInput) {
    for (int round = 1; round <= 2; ++round) {
        ASSERT_TRUE(hidden_and_back()) << "round " << round << ": not shown again";
        EXPECT_TRUE(eventually(kLookCap, [&] { return x_.input_focus() == window_.id; })) << "round " << round;
    }
    for (int i = 0; i < 4; ++i) x_.run({"xdotool", "key", "x"});
    const auto status = saver_->wait_for(kEndCap);
    ASSERT_TRUE(status) << "input did not end it";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, SaverHiddenTest,
    ::testing::Values(Hiding{"unmap", [](Display* d, Window w) { XUnmapWindow(d, w); }},
                      Hiding{"withdraw", [](Display* d, Window w) { XWithdrawWindow(d, w, DefaultScreen(d)); }}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// A client that unmaps the saver's window each time it is mapped: the saver
// still maps it again and takes the focus, but at most once per frame tick
// (0.1 s), not as fast as the X server goes round. The client answers every
// map at once and counts them while it waits on them; the ticks are those that
// fall in the time it watched.
TEST_F(SaverTest, AClientThatUnmapsEveryMapGetsOneMapPerFrameTick) {
    Display* d = XOpenDisplay(x_.display_name().c_str());
    ASSERT_TRUE(d);
    XSelectInput(d, window_.id, StructureNotifyMask);
    XUnmapWindow(d, window_.id);
    XFlush(d);
    constexpr int kMaps = 30;
    constexpr double kTickSeconds = 0.1;
    const auto start = std::chrono::steady_clock::now();
    int maps = 0;
    while (maps < kMaps) {
        if (!XPending(d)) {
            pollfd connection{ConnectionNumber(d), POLLIN, 0};
            ASSERT_EQ(poll(&connection, 1, int(kLookCap * 1000)), 1) << "not mapped again after " << maps << " maps";
        }
        XEvent e;
        XNextEvent(d, &e);
        if (e.type != MapNotify || e.xmap.window != window_.id) continue;
        ++maps;
        XUnmapWindow(d, window_.id);
        XFlush(d);
    }
    const double ticks = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kTickSeconds;
    XCloseDisplay(d);
    // The first map comes at once, the second at the next tick, however soon
    // that falls; each later one takes a whole tick.
    EXPECT_LE(maps, ticks + 2) << maps << " maps in " << ticks << " frame ticks";
    // Left alone, it comes back for good, with the focus, and still ends on input.
    EXPECT_TRUE(eventually(kLookCap, [&] { return x_.input_focus() == window_.id; }));
    EXPECT_EQ(x_.viewable_windows().size(), 1u);
    for (int i = 0; i < 4; ++i) x_.run({"xdotool", "key", "x"});
    const auto status = saver_->wait_for(kEndCap);
    ASSERT_TRUE(status) << "input did not end it";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
}

class SaverSignalTest : public SaverTest, public ::testing::WithParamInterface<int> {};

TEST_P(SaverSignalTest, EndsPromptlyWithoutCore) {
    saver_->signal(GetParam());
    const auto status = saver_->wait_for(kEndCap);
    ASSERT_TRUE(status) << "still running";
    ASSERT_TRUE(WIFSIGNALED(*status));
    EXPECT_EQ(WTERMSIG(*status), GetParam());
    EXPECT_FALSE(WCOREDUMP(*status));
}

INSTANTIATE_TEST_SUITE_P(Signals, SaverSignalTest, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto& param_info) { return std::string(sigabbrev_np(param_info.param)); });

TEST_F(SaverTest, EndsPromptlyWhenTheXServerDiesSayingWhich) {
    const std::string display = x_.display_name();
    x_.kill_server();
    const auto status = saver_->wait_for(kEndCap);
    ASSERT_TRUE(status) << "still running without its X server";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << "wait status " << *status;
    EXPECT_EQ(file_lines(stderr_path()),
              std::vector<std::string>{"kestro: lost the connection to the X server \"" + display + "\""});
}

}  // namespace
}  // namespace kestro::e2e
