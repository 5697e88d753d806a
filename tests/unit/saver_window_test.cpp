// SPDX-License-Identifier: MIT
// The saver window as loaded, its pictures' identity, the frame cycler and the
// input and focus handlers, driven directly on a loaded window.
#include <gtest/gtest.h>

#include <climits>

#include "saver/saver_layout.h"
#include "sim_harness.h"

namespace kestro::test {
namespace {

// Each test gets a fresh window on a 1024x768 simulated screen with a one-second limit, the
// default "/s" command line and no trace stream.
class LoadedSaver : public ::testing::Test {
protected:
    sim::SimPlatform platform{options(1024, 768, 1), nullptr};
    FrmSaver f{platform};
};

// Only sprite elements are checked, by their index in the layout. Each sprite's picture carries
// its layout label as its origin, so the origin strings the later tests compare name the layout
// sprite whose picture is shown. FrameNo and AnimMode start empty and IdleHits at zero.
TEST_F(LoadedSaver, OnlyTheStageAndTheBlankSpriteAreVisible) {
    const rt::WindowLayout layout = saver_layout();
    for (std::size_t i = 0; i < layout.elements.size(); ++i) {
        const rt::ElementLayout& e = layout.elements[i];
        if (e.kind != rt::ElementKind::sprite) continue;
        const bool expected = e.label() == "imgSaver(0)" || e.label() == "Image4";
        EXPECT_EQ(f.window().sprite(i).visible(), expected) << e.label();
        // Every sprite's size is its picture's, and the layout says the same.
        EXPECT_EQ(f.window().sprite(i).width(), e.width) << e.label();
        EXPECT_EQ(f.window().sprite(i).height(), e.height) << e.label();
        EXPECT_EQ(f.window().sprite(i).picture()->origin(), e.label());
    }
    EXPECT_FALSE(f.FrameNo);
    EXPECT_FALSE(f.AnimMode);
    EXPECT_EQ(f.IdleHits, 0);
}

TEST_F(LoadedSaver, LayoutStacksTheStageSpriteAtTheBottom) {
    const rt::WindowLayout layout = saver_layout();
    std::vector<std::string> order;
    for (const auto& e : layout.elements) order.push_back(e.label());
    // 42 elements: the timer, Image4, seven Kestro_blow sprites counting down from 6 at indexes 2
    // to 8, then groups of 5 and 11, so Image1 lands at index 25, then 4 more and the 12 imgSaver
    // sprites. Among those 12, 2, 3 and 4 run upwards, and imgSaver(0) comes last.
    ASSERT_EQ(order.size(), 1u + 1 + 7 + 5 + 11 + 1 + 4 + 12);
    EXPECT_EQ(order.front(), "tmrSaver");
    EXPECT_EQ(order[1], "Image4");
    EXPECT_EQ(order[2], "Kestro_blow(6)");
    EXPECT_EQ(order[8], "Kestro_blow(0)");
    EXPECT_EQ(order[25], "Image1");
    const std::vector<std::string> tail(order.end() - 12, order.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"imgSaver(11)", "imgSaver(10)", "imgSaver(9)", "imgSaver(8)",
                                              "imgSaver(7)", "imgSaver(6)", "imgSaver(5)", "imgSaver(2)",
                                              "imgSaver(3)", "imgSaver(4)", "imgSaver(1)", "imgSaver(0)"}));
    EXPECT_EQ(layout.elements[element_at(layout, "Image1")].top, 600);
    EXPECT_EQ(layout.elements[element_at(layout, "Image2", 0)].left, 5520);
    EXPECT_EQ(layout.elements[element_at(layout, "Kestro_gold", 4)].left, 3720);
}

// set_picture gives the sprite the picture's own size, here 600x795 and then 825 wide. Pictures
// are compared as pointers, so Image3(3) and Image3(4) count as different even if their pixels
// matched.
TEST_F(LoadedSaver, StageTakesTheSizeAndIdentityOfEachPicture) {
    rt::Sprite& s = f.imgSaver(0);
    s.set_picture(f.Image2(1).picture());
    EXPECT_EQ(s.width(), 600);
    EXPECT_EQ(s.height(), 795);
    s.set_picture(f.imgSaver(1).picture());
    EXPECT_EQ(s.width(), 825);
    s.set_picture(f.Image3(3).picture());
    EXPECT_NE(s.picture(), f.Image3(4).picture());
    s.set_picture(f.Image3(4).picture());
    EXPECT_EQ(s.picture(), f.Image3(4).picture());
}

// A row of the tick table: mode and frame before the tick, where nullopt is an empty value, the
// frame after it, and the origin the stage picture must show.
struct TickCase {
    std::optional<int> mode;
    std::optional<std::int64_t> frame_before;
    std::int64_t frame_after;
    const char* picture;   // what the stage shows after the tick
};

class Cycler : public LoadedSaver, public ::testing::WithParamInterface<TickCase> {};

// The state is set straight on the window, then exactly one timer tick runs.
TEST_P(Cycler, TickAdvancesTheCounterAndShowsTheNextFrame) {
    const TickCase& c = GetParam();
    f.AnimMode = c.mode;
    f.FrameNo = c.frame_before;
    f.tmrSaver_Timer();
    EXPECT_EQ(f.FrameNo, c.frame_after);
    EXPECT_EQ(f.imgSaver(0).picture()->origin(), c.picture);
}

// Without a known mode (empty, 0 or 7) the counter only counts and the stage keeps imgSaver(0).
// Mode 1 steps through imgSaver(1..7), mode 2 through Image2(1..3), mode 3 through Image3(1..4)
// and mode 5 through Kestro_blow(1..6). After a mode's last frame the counter goes back to 1, and
// so does any frame past it, such as 1000 in mode 2. Mode 6 shows Kestro_blow(6-n): frame 6 shows
// Kestro_blow(0), and the wrap to 1 shows Kestro_blow(5), as does an empty frame.
INSTANTIATE_TEST_SUITE_P(
    Table, Cycler,
    ::testing::Values(TickCase{std::nullopt, std::nullopt, 1, "imgSaver(0)"},
                      TickCase{0, 41, 42, "imgSaver(0)"}, TickCase{7, 3, 4, "imgSaver(0)"},
                      TickCase{1, 1, 2, "imgSaver(2)"}, TickCase{1, 7, 1, "imgSaver(1)"},
                      TickCase{2, 2, 3, "Image2(3)"}, TickCase{2, 3, 1, "Image2(1)"},
                      TickCase{2, 1000, 1, "Image2(1)"}, TickCase{3, 3, 4, "Image3(4)"},
                      TickCase{3, 4, 1, "Image3(1)"}, TickCase{4, 3, 4, "Kestro_gold(4)"},
                      TickCase{5, 5, 6, "Kestro_blow(6)"}, TickCase{5, 6, 1, "Kestro_blow(1)"},
                      TickCase{6, 5, 6, "Kestro_blow(0)"}, TickCase{6, 6, 1, "Kestro_blow(5)"},
                      TickCase{6, std::nullopt, 1, "Kestro_blow(5)"}),
    [](const ::testing::TestParamInfo<TickCase>& p) {
        // Names read like mode_6_from_empty. gtest needs them unique, so two rows with the same
        // mode and starting frame would clash.
        const auto text = [](const auto& v) { return v ? std::to_string(*v) : std::string("empty"); };
        return "mode_" + text(p.param.mode) + "_from_" + text(p.param.frame_before);
    });

TEST_F(LoadedSaver, CounterOutlivesYearsOfTicksWithoutAMode) {
    // Six and more years of ticks at ten a second pass 32 bits.
    f.FrameNo = std::int64_t(INT_MAX) - 5;
    // The counter is 64 bits wide: INT_MAX-5 plus ten ticks is INT_MAX+5, with no wrap and the
    // stage still on imgSaver(0).
    for (int i = 0; i < 10; ++i) f.tmrSaver_Timer();
    EXPECT_EQ(f.FrameNo, std::int64_t(INT_MAX) + 5);
    EXPECT_EQ(f.imgSaver(0).picture()->origin(), "imgSaver(0)");
    // Once a mode is set, the huge counter counts as past the last frame, so it goes back to 1 and
    // Image2(1) is shown.
    f.AnimMode = 2;
    f.tmrSaver_Timer();
    EXPECT_EQ(f.FrameNo, 1);
    EXPECT_EQ(f.imgSaver(0).picture()->origin(), "Image2(1)");
}

// A key press and a mouse move are only counted. Losing the focus then puts FrameNo back to 1 and
// leaves the mode and every counter as they were, so the next mode-1 tick goes from 1 to 2 and
// shows imgSaver(2).
TEST_F(LoadedSaver, LosingTheFocusRestartsTheFrameCountOnly) {
    f.FrameNo = 5;
    f.AnimMode = 1;
    f.Form_KeyDown();
    f.Form_MouseMove();
    f.Form_LostFocus();
    EXPECT_EQ(f.FrameNo, 1);
    EXPECT_EQ(f.AnimMode, 1);
    EXPECT_EQ(f.KeyDownCount, 1);
    EXPECT_EQ(f.MouseDownCount, 0);
    EXPECT_EQ(f.MouseMoveCount, 1);
    f.tmrSaver_Timer();
    EXPECT_EQ(f.imgSaver(0).picture()->origin(), "imgSaver(2)");
}

// Two windows on one platform share neither counters nor picture objects. The last check compares
// pointers.
TEST(TwoSavers, DoNotShareState) {
    sim::SimPlatform platform{options(640, 480, 1), nullptr};
    FrmSaver a{platform}, b{platform};
    a.AnimMode = 2;
    a.tmrSaver_Timer();
    a.Form_KeyDown();
    EXPECT_FALSE(b.FrameNo);
    EXPECT_EQ(b.KeyDownCount, 0);
    EXPECT_EQ(b.imgSaver(0).picture()->origin(), "imgSaver(0)");
    EXPECT_NE(a.Image2(1).picture(), b.Image2(1).picture());
}

}  // namespace
}  // namespace kestro::test
