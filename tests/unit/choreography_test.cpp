// SPDX-License-Identifier: MIT
// The choreography as the saver window shows it: rows, steps, banner, spots,
// spins, pacing, and restarts when the focus comes back.
#include <gtest/gtest.h>

#include <cmath>

#include "runtime/common/fixed_random.h"
#include "sim_harness.h"

namespace kestro::test {
namespace {

struct Row {
    float top;
    std::vector<float> lefts;                       // distinct positions, in order
    std::vector<std::pair<float, float>> banner;    // distinct banner positions while visible
};
struct Phase {
    int mode;
    std::vector<Row> rows;
};

std::vector<Phase> phases(const std::vector<Shown>& shown) {
    std::vector<Phase> out;
    for (const Shown& s : shown) {
        if (!s.mode) continue;
        if (out.empty() || out.back().mode != *s.mode) out.push_back({*s.mode, {}});
        auto& rows = out.back().rows;
        if (rows.empty() || rows.back().top != s.top) rows.push_back({s.top, {}, {}});
        Row& row = rows.back();
        if (row.lefts.empty() || row.lefts.back() != s.left) row.lefts.push_back(s.left);
        const std::pair<float, float> b{s.banner_left, s.banner_top};
        if (s.banner && (row.banner.empty() || row.banner.back() != b)) row.banner.push_back(b);
    }
    return out;
}

struct Geometry {
    int w, h;
    std::vector<float> banner_rows;       // phase 1: banner Tops
    std::vector<float> first_banner_left; // phase 1: first banner Left shown in each row
    std::size_t sweep_rows;               // phases 2 and 4
    std::size_t spin_left_steps;
    float spin_left_first;
};

class CycleGeometry : public ::testing::TestWithParam<Geometry> {};

TEST_P(CycleGeometry, OneCycleRunsItsRowsAndSteps) {
    const Geometry& g = GetParam();
    const std::vector<Phase> p = phases(run(options(g.w, g.h, 200)).shown);
    ASSERT_GE(p.size(), 7u);
    std::vector<int> modes;
    for (std::size_t i = 0; i < 7; ++i) modes.push_back(p[i].mode);
    EXPECT_EQ(modes, (std::vector<int>{2, 1, 3, 4, 5, 6, 2}));

    // Phase 1: one row per banner row, 166 steps from 60 to 9960, banner in step.
    ASSERT_EQ(p[0].rows.size(), g.banner_rows.size());
    for (std::size_t r = 0; r < g.banner_rows.size(); ++r) {
        const Row& row = p[0].rows[r];
        EXPECT_EQ(row.top, g.banner_rows[r] + 4080 - 795);
        ASSERT_EQ(row.lefts.size(), 166u);
        EXPECT_EQ(row.lefts.front(), 60);
        EXPECT_EQ(row.lefts.back(), 9960);
        ASSERT_EQ(row.banner.size(), 166u);
        EXPECT_EQ(row.banner.front(), std::make_pair(g.first_banner_left[r], g.banner_rows[r]));
        EXPECT_EQ(row.banner.back().first, g.first_banner_left[r] + 165 * 60);
    }
    // Phases 2 and 4: rows from the top down, 162 steps from 60 to 9720, no banner.
    for (std::size_t i : {1u, 3u}) {
        ASSERT_EQ(p[i].rows.size(), g.sweep_rows) << "phase " << i + 1;
        for (std::size_t r = 0; r < g.sweep_rows; ++r) {
            const Row& row = p[i].rows[r];
            EXPECT_EQ(row.top, float(r * 795));
            ASSERT_EQ(row.lefts.size(), 162u);
            EXPECT_EQ(row.lefts.front(), 60);
            EXPECT_EQ(row.lefts.back(), 9720);
            EXPECT_TRUE(row.banner.empty());
        }
    }
    // Phase 3 stands still; phase 5 runs one row; phase 6 spins back past the left edge.
    ASSERT_EQ(p[2].rows.size(), 1u);
    EXPECT_EQ(p[2].rows[0].lefts.size(), 1u);
    ASSERT_EQ(p[4].rows.size(), 1u);
    EXPECT_EQ(p[4].rows[0].lefts.size(), 162u);
    ASSERT_EQ(p[5].rows.size(), 1u);
    const auto& spin = p[5].rows[0].lefts;
    EXPECT_EQ(spin.size(), g.spin_left_steps);
    EXPECT_EQ(spin.front(), g.spin_left_first);
    EXPECT_EQ(spin.back(), -840);
}

INSTANTIATE_TEST_SUITE_P(Screens, CycleGeometry,
                         ::testing::Values(Geometry{640, 480, {0}, {885}, 9, 174, 9540},
                                           Geometry{1024, 768, {0, 4080}, {885, 660}, 14, 270, 15300},
                                           // Lower than one banner row: phase 1 and the sweeps still run one row.
                                           Geometry{320, 40, {0}, {885}, 1, 94, 4740}),
                         [](const ::testing::TestParamInfo<Geometry>& p) {
                             return std::to_string(p.param.w) + "x" + std::to_string(p.param.h);
                         });

// The spots come from the fixed sequence, four numbers a cycle, in the same
// order on every run.
TEST(Choreography, RandomSpotsFollowTheFixedSequence) {
    const int w = 800, h = 600;
    const std::vector<Phase> p = phases(run(options(w, h, 400)).shown);
    rt::FixedRandom random;
    int cycles = 0;
    for (std::size_t i = 0; i + 3 < p.size(); ++i) {
        if (p[i].mode != 3) continue;
        const float idle_top = float(std::floor(h * 15 * random.next()));
        const float idle_left = float(std::floor(w * 15 * random.next()));
        const float right_top = float(std::floor(h * 15 * random.next()));
        const float left_top = float(std::floor(h * 15 * random.next()));
        EXPECT_EQ(p[i].rows[0].top, idle_top);
        EXPECT_EQ(p[i].rows[0].lefts[0], idle_left);
        EXPECT_EQ(p[i + 2].rows[0].top, right_top);
        EXPECT_EQ(p[i + 3].rows[0].top, left_top);
        ++cycles;
    }
    EXPECT_GE(cycles, 3);
}

TEST(Choreography, IdlePhaseEndsAtTheThirtyFirstMarkerMatch) {
    const RunResult r = run(options(640, 480, 120));
    std::int16_t most = 0;
    std::int64_t start = -1, end = -1;
    for (const Shown& s : r.shown) {
        if (s.mode == 3) {
            most = std::max(most, s.idle_hits);
            if (start < 0) start = s.t_us;
        } else if (start >= 0 && end < 0) {
            end = s.t_us;
            EXPECT_EQ(s.idle_hits, 0);
        }
    }
    EXPECT_EQ(most, 30);
    ASSERT_GT(end, start);
    // About one test in four finds the marker, tests 0.3 s apart: roughly 124 tests.
    EXPECT_GT(end - start, 30'000'000);
    EXPECT_LT(end - start, 50'000'000);
}

TEST(Choreography, StepsArePacedByMoreThanTheirWait) {
    const RunResult r = run(options(640, 480, 10));
    int steps = 0;
    const Shown* last_move = nullptr;
    for (const Shown& s : r.shown) {
        if (!s.mode || (last_move && last_move->left == s.left)) continue;
        if (last_move) {
            ++steps;
            EXPECT_GT(s.t_us - last_move->t_us, 10'000 - 1) << "at " << s.t_us;
            EXPECT_LT(s.t_us - last_move->t_us, 10'003) << "at " << s.t_us;
        }
        last_move = &s;
    }
    EXPECT_GT(steps, 900);   // about a hundred steps a second
}

// Restarting during any phase goes back to the first row of the banner push,
// with one run only, and keeps the idle count.
class Restart : public ::testing::TestWithParam<int> {};

TEST_P(Restart, FocusRegainStartsOverAtTheBannerPush) {
    const int mode = GetParam();
    const RunResult reference = run(options(640, 480, 200));
    std::int64_t when = -1;
    for (const Shown& s : reference.shown)
        if (s.mode == mode) {
            when = s.t_us + (mode == 3 ? 20'000'000 : 50'000);
            break;
        }
    ASSERT_GE(when, 0);

    sim::Options o = options(640, 480, double(when) / 1e6 + 3);
    o.events = {{when, sim::EventKind::focus_lost}, {when, sim::EventKind::focus_gained}};
    const RunResult r = run(o);
    std::size_t i = 0;
    while (i < r.shown.size() && r.shown[i].t_us < when) ++i;
    ASSERT_LT(i + 50, r.shown.size());
    const std::int16_t hits_before = r.shown[i - 1].idle_hits;
    if (mode == 3) {
        EXPECT_GT(hits_before, 0);
    }
    // The first thing shown after the restart is the first step of the banner
    // push: nothing of the old run shows after the focus comes back.
    const std::size_t first = i;
    const Shown& s = r.shown[first];
    EXPECT_EQ(s.t_us, when);
    EXPECT_EQ(s.mode, 2);
    EXPECT_EQ(s.left, 60);
    EXPECT_EQ(s.top, 3285);
    EXPECT_TRUE(s.banner);
    EXPECT_EQ(s.banner_top, 0);
    EXPECT_EQ(s.banner_left, 60 + r.shown[first - 1].width);
    EXPECT_EQ(s.idle_hits, hits_before);
    // One run: every later position is one step on.
    float left = 60;
    for (std::size_t k = first + 1; k < first + 50; ++k) {
        if (r.shown[k].left == left) continue;
        EXPECT_EQ(r.shown[k].left, left + 60);
        left = r.shown[k].left;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryPhase, Restart, ::testing::Values(2, 1, 3, 4, 5, 6),
                         [](const ::testing::TestParamInfo<int>& p) { return "mode" + std::to_string(p.param); });

TEST(Choreography, RestartContinuesTheRandomSequence) {
    // A restart in phase 4 comes after the idle spot's two numbers were drawn;
    // the next idle spot uses the third and fourth.
    const RunResult reference = run(options(640, 480, 200));
    const std::vector<Phase> p = phases(reference.shown);
    std::int64_t when = -1;
    for (const Shown& s : reference.shown)
        if (s.mode == 4) {
            when = s.t_us + 1'000'000;
            break;
        }
    sim::Options o = options(640, 480, 200);
    o.events = {{when, sim::EventKind::focus_gained}};
    const std::vector<Phase> q = phases(run(o).shown);
    rt::FixedRandom random;
    for (int skip = 0; skip < 2; ++skip) random.next();
    std::vector<float> idle_tops;
    for (const Phase& ph : q)
        if (ph.mode == 3) idle_tops.push_back(ph.rows[0].top);
    ASSERT_GE(idle_tops.size(), 2u);
    EXPECT_EQ(idle_tops[1], float(std::floor(7200 * random.next())));
}

}  // namespace
}  // namespace kestro::test
