// SPDX-License-Identifier: MIT
// Recordings of real runs of "kestro /s" under Xvfb, each replayed by
// kestro-sim --replay and found identical: the fourth key, click and move;
// the focus lost and regained (a fresh run); two monitors at scale 2. The
// recordings stay in the test's folder, as a user would attach them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e_linux/harness.h"
#include "tests/e2e_linux/scenarios.h"

namespace kestro::e2e {
namespace {

const std::vector<std::string> kKey{"xdotool", "key", "x"};
const std::vector<std::string> kClick{"xdotool", "click", "1"};
std::vector<std::string> move(int i) {
    return {"xdotool", "mousemove", std::to_string(40 + 30 * i), std::to_string(30 + 20 * i)};
}

struct Replayed {
    int status = -1;
    std::string said;
};

// kestro-sim --replay on `path`: its status and what it said.
Replayed replay(const std::string& path) {
    Replayed r;
    const std::string command = std::string("'") + KESTRO_SIM_BIN + "' --replay '" + path + "' 2>&1";
    std::FILE* out = ::popen(command.c_str(), "r");
    if (!out) return r;
    char buf[512];
    while (std::fgets(buf, sizeof buf, out)) r.said += buf;
    const int status = ::pclose(out);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

bool has_line(const std::vector<std::string>& lines, const std::string& line) {
    for (const std::string& l : lines)
        if (l == line) return true;
    return false;
}

class RecordTest : public ::testing::Test {
protected:
    // The recording's path, in the test's own folder.
    std::string recording(const std::string& name) {
        ::mkdir(RECORDINGS_DIR, 0755);
        return std::string(RECORDINGS_DIR) + "/" + name + ".jsonl";
    }
    // `windows`: how many the saver shows (its own and a cover per other monitor).
    void start(Xvfb& x, const std::string& path, std::size_t windows = 1) {
        std::remove(path.c_str());
        std::vector<std::string> env = x.env(dir_.path());
        env.push_back("KESTRO_RECORD=" + path);
        saver_.emplace(std::vector<std::string>{kestro_path(), "/s"}, env);
        ASSERT_TRUE(x.wait_for_windows(windows, kWindowCap)) << "no saver window, or not its covers";
        // A tick recorded: the saver has shown its window, taken the keyboard and
        // runs its loop, so no input sent from now on goes elsewhere.
        ASSERT_TRUE(eventually(kLookCap, [&] {
            for (const std::string& line : file_lines(path))
                if (line.starts_with("{\"event\":\"tick\"")) return true;
            return false;
        })) << "the saver's loop never ticked";
    }
    // The replay agrees with the recording, which ends as `end` says.
    void expect_replayed(const std::string& path, const std::string& end) {
        const std::vector<std::string> lines = file_lines(path);
        ASSERT_FALSE(lines.empty()) << "nothing recorded in " << path;
        EXPECT_EQ(lines.back(), end);
        const Replayed r = replay(path);
        EXPECT_EQ(r.status, 0) << r.said;
        EXPECT_NE(r.said.find("agrees"), std::string::npos) << r.said;
    }

    TempDir dir_;
    std::optional<Process> saver_;
};

struct Ending {
    const char* name;
    std::vector<std::string> input;
    const char* end;
    friend void PrintTo(const Ending& e, std::ostream* os) { *os << e.name; }
};

class FourthInputRecordTest : public RecordTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(FourthInputRecordTest, ReplaysIdentically) {
    Xvfb x(640, 480);
    const std::string path = recording(std::string("fourth_") + GetParam().name);
    ASSERT_NO_FATAL_FAILURE(start(x, path));
    const int ending = scenarios::number("input", "ending_count");
    for (int i = 0; i < ending; ++i) ASSERT_EQ(x.run(GetParam().input.empty() ? move(i) : GetParam().input), 0);
    ASSERT_TRUE(saver_->wait_for(kEndCap)) << "the fourth input did not end it";
    expect_replayed(path, GetParam().end);
}

INSTANTIATE_TEST_SUITE_P(Kinds, FourthInputRecordTest,
                         ::testing::Values(Ending{"key", kKey, "{\"end\":\"key-down\"}"},
                                           Ending{"click", kClick, "{\"end\":\"mouse-down\"}"},
                                           Ending{"move", {}, "{\"end\":\"mouse-move\"}"}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// The focus goes to the root window and comes back: the run is dropped and a
// fresh one starts, and the replay starts it at the same moment.
TEST_F(RecordTest, FocusLostAndRegainedReplaysIdentically) {
    Xvfb x(640, 480);
    const std::string path = recording("focus_lost_and_regained");
    ASSERT_NO_FATAL_FAILURE(start(x, path));
    const Window saver = x.viewable_windows().front().id;
    const std::string gained = "{\"event\":\"focus-gained\",\"window\":0}";
    const std::string lost = "{\"event\":\"focus-lost\",\"window\":0}";
    ASSERT_TRUE(eventually(kLookCap, [&] { return has_line(file_lines(path), gained); })) << "never focused";
    Window root = DefaultRootWindow(x.display());
    ASSERT_EQ(x.run({"xdotool", "windowfocus", "--sync", std::to_string(root)}), 0);
    ASSERT_TRUE(eventually(kLookCap, [&] { return has_line(file_lines(path), lost); })) << "the loss not recorded";
    ASSERT_EQ(x.run({"xdotool", "windowfocus", "--sync", std::to_string(saver)}), 0);
    ASSERT_TRUE(eventually(kLookCap, [&] {
        const auto lines = file_lines(path);
        return std::count(lines.begin(), lines.end(), gained) >= 2;
    })) << "the regain not recorded";
    const int ending = scenarios::number("input", "ending_count");
    for (int i = 0; i < ending; ++i) ASSERT_EQ(x.run(kKey), 0);
    ASSERT_TRUE(saver_->wait_for(kEndCap)) << "the fourth key did not end it";
    expect_replayed(path, "{\"end\":\"key-down\"}");
}

// Two monitors, the primary beside a smaller one, at twice the density: the
// program sees the primary at half its size, and the recording says so.
TEST_F(RecordTest, TwoMonitorsAtScaleTwoReplayIdentically) {
    Xvfb x(1824, 768);
    const Box primary = scenarios::box("monitors", "primary");
    const Box second = scenarios::box("monitors", "second");
    int i = 0;
    for (const Box& m : {primary, second}) {
        ASSERT_EQ(x.run({"xrandr", "--setmonitor", "m" + std::to_string(i),
                         std::to_string(m.w) + "/270x" + std::to_string(m.h) + "/200+" + std::to_string(m.x) + "+" +
                             std::to_string(m.y),
                         i == 0 ? "screen" : "none"}),
                  0);
        ++i;
    }
    ASSERT_EQ(x.run({"xrandr", "--output", "screen", "--primary"}), 0);
    ASSERT_EQ(x.run({"sh", "-c", "echo 'Xft.dpi: " + scenarios::text("scale", "dpi") + "' | xrdb -merge"}), 0);
    const std::string path = recording("two_monitors_scale_2");
    ASSERT_NO_FATAL_FAILURE(start(x, path, 2));   // the saver and a cover
    const int ending = scenarios::number("input", "ending_count");
    for (int n = 0; n < ending; ++n) ASSERT_EQ(x.run(kClick), 0);
    ASSERT_TRUE(saver_->wait_for(kEndCap)) << "the fourth click did not end it";
    const auto lines = file_lines(path);
    const auto px = [](int v) { return std::to_string(v * 15 / 2); };   // half the pixels, in twips
    EXPECT_TRUE(has_line(lines, "{\"screen-size\":[" + px(primary.w) + "," + px(primary.h) + "]}"));
    const auto rect = [](const Box& b) {
        return "[" + std::to_string(b.x) + "," + std::to_string(b.y) + "," + std::to_string(b.w) + "," +
               std::to_string(b.h) + "]";
    };
    EXPECT_TRUE(has_line(lines, "{\"scale\":2,\"monitors\":[" + rect(primary) + "," + rect(second) + "]}"));
    expect_replayed(path, "{\"end\":\"mouse-down\"}");
}

// The lines a growing file gained since the last call.
class FileTail {
public:
    explicit FileTail(std::string path) : path_(std::move(path)) {}
    std::vector<std::string> new_lines() {
        std::ifstream in(path_);
        in.seekg(offset_);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line) && !in.eof();) {
            offset_ += std::streamoff(line.size() + 1);
            lines.push_back(line);
        }
        return lines;
    }

private:
    std::string path_;
    std::streamoff offset_ = 0;
};

// A whole cycle on the real clock (about a minute and a half: the banner is
// pushed in again), then the fourth key: every phase and the turn to the next
// cycle replay identically.
TEST_F(RecordTest, WholeCycleReplaysIdentically) {
    Xvfb x(640, 480);
    const std::string path = recording("whole_cycle");
    ASSERT_NO_FATAL_FAILURE(start(x, path));
    // The banner (sprite 25 of the saver's layout) shown: at the start, and again once the cycle came round.
    const std::string banner_shown = "{\"sprite\":25,\"window\":0,\"left\":885,\"top\":0,\"visible\":true}";
    FileTail tail(path);
    int shown = 0;
    // A cycle takes about 96 s of real time whatever the load; a loaded machine only makes steps late.
    constexpr double kCycleCap = 600;
    ASSERT_TRUE(eventually(kCycleCap, [&] {
        for (const std::string& line : tail.new_lines()) shown += line == banner_shown;
        return shown >= 2;
    })) << "the banner was shown " << shown << " times";
    const int ending = scenarios::number("input", "ending_count");
    for (int i = 0; i < ending; ++i) ASSERT_EQ(x.run(kKey), 0);
    ASSERT_TRUE(saver_->wait_for(kEndCap)) << "the fourth key did not end it";
    expect_replayed(path, "{\"end\":\"key-down\"}");
}

}  // namespace
}  // namespace kestro::e2e
