// SPDX-License-Identifier: MIT
// Which command lines open what: anything but "/c" and "/s" ends at once with
// no window and no file made, saying in one line how to start kestro (--help
// and -h print its usage), and "/s" ends at once beside another copy.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>

#include "tests/e2e_linux/harness.h"

namespace kestro::e2e {
namespace {

bool exited_cleanly(const std::optional<int>& status) {
    return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

struct BadCommandLine {
    const char* name;
    std::vector<std::string> args;
};

std::string printable(const ::testing::TestParamInfo<BadCommandLine>& info) { return info.param.name; }

class BadCommandLineTest : public ::testing::TestWithParam<BadCommandLine> {};

TEST_P(BadCommandLineTest, EndsAtOnceWithoutAWindowSayingHowToStart) {
    TempDir dir, out;
    Xvfb x(320, 240);
    Process kestro = start_kestro(x, GetParam().args, dir.path(), out.path() + "/stderr");
    EXPECT_TRUE(exited_cleanly(kestro.wait_for(kEndCap)));
    EXPECT_EQ(x.windows_created(), 0);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "made a file or folder";
    EXPECT_EQ(file_lines(out.path() + "/stderr"),
              std::vector<std::string>{"kestro: start it as \"kestro /s\" (the saver) or \"kestro /c\" (its options); "
                                       "\"kestro --help\" says more"});
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadCommandLineTest,
    ::testing::Values(BadCommandLine{"empty", {}}, BadCommandLine{"empty_argument", {""}},
                      BadCommandLine{"upper_S", {"/S"}}, BadCommandLine{"upper_C", {"/C"}},
                      BadCommandLine{"c_colon_number", {"/c:123"}}, BadCommandLine{"preview", {"/p", "123"}},
                      BadCommandLine{"password", {"/a", "5"}}, BadCommandLine{"dash_s", {"-s"}},
                      BadCommandLine{"bare_s", {"s"}}, BadCommandLine{"s_trailing_blank", {"/s "}},
                      BadCommandLine{"s_twice", {"/s", "/s"}}, BadCommandLine{"c_then_s", {"/c", "/s"}},
                      BadCommandLine{"long_argument", {std::string(100'000, 's')}},
                      BadCommandLine{"not_utf8", {"/s\xff\xfe", "\xc3\x28"}},
                      // The hack's options, and questions asked in other ways.
                      BadCommandLine{"hack_root", {"-root"}}, BadCommandLine{"hack_window", {"-window"}},
                      BadCommandLine{"hack_help", {"-help"}}, BadCommandLine{"version", {"--version"}},
                      BadCommandLine{"help_and_more", {"--help", "/s"}}, BadCommandLine{"upper_H", {"-H"}}),
    printable);

// --help and -h: the usage on standard output, naming both command lines, the
// hack and the manual pages; status 0, no window, no file.
class UsageTest : public ::testing::TestWithParam<const char*> {};

TEST_P(UsageTest, PrintsTheUsageWithoutAWindow) {
    TempDir dir, out;
    Xvfb x(320, 240);
    const std::string usage = out.path() + "/usage";
    Process kestro({"sh", "-c", "exec \"$0\" \"$1\" >\"$2\"", kestro_path(), GetParam(), usage}, x.env(dir.path()),
                   out.path() + "/stderr");
    EXPECT_TRUE(exited_cleanly(kestro.wait_for(kEndCap)));
    EXPECT_EQ(x.windows_created(), 0);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "made a file or folder";
    EXPECT_TRUE(file_lines(out.path() + "/stderr").empty());
    const std::vector<std::string> lines = file_lines(usage);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "usage: kestro /s | /c");
    std::string all;
    for (const std::string& l : lines) all += l + "\n";
    for (const char* named : {"  /s ", "  /c ", "/libexec/xscreensaver/kestro", "kestro(6)", "kestro-xscreensaver(1)"})
        EXPECT_NE(all.find(named), std::string::npos) << "the usage does not name " << named << ":\n" << all;
}

INSTANTIATE_TEST_SUITE_P(Options, UsageTest, ::testing::Values("--help", "-h"),
                         [](const auto& p) { return std::string(p.param[1] == '-' ? "long" : "short"); });

// "/s" and "/c" where there is no X server: one line naming the display, and status 1.
struct NoServer {
    const char* name;
    std::optional<std::string> display;   // empty: DISPLAY unset
    const char* said;
    friend void PrintTo(const NoServer& n, std::ostream* os) { *os << n.name; }
};

class NoServerTest : public ::testing::TestWithParam<std::tuple<NoServer, const char*>> {};

TEST_P(NoServerTest, SaysWhichDisplayAndEndsWithStatus1) {
    const auto& [server, command] = GetParam();
    TempDir dir;
    std::vector<std::string> env = Xvfb::base_env();
    env.push_back("XDG_RUNTIME_DIR=" + dir.path());
    if (server.display) env.push_back("DISPLAY=" + *server.display);
    Process kestro({kestro_path(), command}, env, dir.path() + "/stderr");
    const auto status = kestro.wait_for(kEndCap);
    ASSERT_TRUE(status) << "still running";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << "wait status " << *status;
    EXPECT_EQ(file_lines(dir.path() + "/stderr"), std::vector<std::string>{std::string("kestro: ") + server.said});
}

INSTANTIATE_TEST_SUITE_P(
    Table, NoServerTest,
    ::testing::Combine(
        ::testing::Values(NoServer{"unset", std::nullopt, "cannot open the display: $DISPLAY is not set"},
                          NoServer{"nobody_there", ":65000", "cannot open the display \":65000\""}),
        ::testing::Values("/s", "/c")),
    [](const auto& p) {
        return std::string(std::get<0>(p.param).name) + (std::get<1>(p.param) == std::string("/s") ? "_saver" : "_dialog");
    });

// A saver running on a private server, and room for more copies beside it.
class OtherCopyTest : public ::testing::Test {
protected:
    void SetUp() override {
        saver_.emplace(start_kestro(x_, {"/s"}, dir_.path()));
        ASSERT_TRUE(x_.wait_for_windows(1, kWindowCap)) << "no saver window";
    }
    TempDir dir_;
    Xvfb x_{320, 240};
    std::optional<Process> saver_;
};

TEST_F(OtherCopyTest, SecondSaverEndsAtOnceWithoutAWindow) {
    const int before = x_.windows_created();
    Process second = start_kestro(x_, {"/s"}, dir_.path());
    EXPECT_TRUE(exited_cleanly(second.wait_for(kEndCap)));
    EXPECT_EQ(x_.windows_created(), before);
    EXPECT_TRUE(saver_->running());
}

TEST_F(OtherCopyTest, DialogStillOpensBesideTheSaver) {
    Process dialog = start_kestro(x_, {"/c"}, dir_.path());
    EXPECT_TRUE(x_.wait_for_windows(2, kWindowCap));
    EXPECT_TRUE(dialog.running());
    // And a dialog counts as a running copy for the next saver.
    saver_->signal(SIGKILL);
    saver_->wait_for(kEndCap);
    Process third = start_kestro(x_, {"/s"}, dir_.path());
    EXPECT_TRUE(exited_cleanly(third.wait_for(kEndCap)));
}

TEST(OtherCopyRace, TwentySaversStartedTogetherGiveOneWindow) {
    TempDir dir;
    Xvfb x(320, 240);
    std::vector<Process> savers;
    for (int i = 0; i < 20; ++i) savers.push_back(start_kestro(x, {"/s"}, dir.path()));
    int ended = 0;
    eventually(kLookCap, [&] {
        ended = 0;
        for (Process& p : savers) ended += !p.running();
        return ended == 19;
    });
    EXPECT_EQ(ended, 19);
    ASSERT_TRUE(x.wait_for_windows(1, kWindowCap));
    // A round trip through the saver that runs: what the ended copies sent
    // before they ended has reached the server by the time it is back.
    const Window saver = x.viewable_windows().front().id;
    EXPECT_TRUE(x.hidden_and_back(saver, [](Display* d, Window w) { XUnmapWindow(d, w); }));
    EXPECT_EQ(x.viewable_windows().size(), 1u);
    for (Process& p : savers)
        if (!p.running()) {
            EXPECT_TRUE(exited_cleanly(p.wait_for(0)));
        }
}

}  // namespace
}  // namespace kestro::e2e
