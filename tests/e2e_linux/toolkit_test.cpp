// SPDX-License-Identifier: MIT
// The dialog's toolkit and its font stack are loaded for the dialog only: the
// saver and the hack, once they draw, map none of their libraries, while the
// dialog maps them all. Nor do the saver and the hack map the pointer-theme
// libraries that Xlib loads for any one-bit pixmap made through it (their
// blank pointer and their pictures' masks are made without it), nor Xlib's
// RandR and Xinerama libraries and the two they bring (the monitors are read
// through xcb's). A standalone kestro whose dialog module is missing
// says so when asked for the dialog, and ends with status 1. The toolkit
// leaves the program's X error policy alone: the dialog too ends on losing its
// X server with one line naming it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>

#include "tests/e2e_linux/harness.h"

namespace kestro::e2e {
namespace {

// The libraries of the toolkit and its fonts, by the start of their file names.
const std::vector<std::string> kToolkitLibraries{"libfltk", "libXft", "libfontconfig", "libfreetype"};
// The pointer theme's, which Xlib loads when it first makes a one-bit pixmap.
const std::vector<std::string> kPointerThemeLibraries{"libXcursor", "libXfixes"};
// Xlib's monitor libraries, and what they bring along.
const std::vector<std::string> kXlibMonitorLibraries{"libXrandr", "libXinerama", "libXext", "libXrender"};

struct Program {
    const char* name;
    bool hack;
    std::vector<std::string> args;
    bool toolkit;   // whether it maps the toolkit
};

std::string printable(const ::testing::TestParamInfo<Program>& info) { return info.param.name; }
void PrintTo(const Program& program, std::ostream* out) { *out << program.name; }

class ToolkitTest : public ::testing::TestWithParam<Program> {};

TEST_P(ToolkitTest, OnlyTheDialogMapsTheToolkitAndItsFonts) {
    const Program& run = GetParam();
    TempDir dir;
    Xvfb x(640, 480);
    std::vector<std::string> argv{run.hack ? std::string(KESTRO_HACK_BIN) : kestro_path()};
    argv.insert(argv.end(), run.args.begin(), run.args.end());
    Process kestro(argv, x.env(dir.path()));
    ASSERT_TRUE(x.wait_for_windows(1, kWindowCap)) << "no window";
    // Drawn: each pass draws the whole scene, the figure's masked frame with the rest.
    ASSERT_TRUE(eventually(kLookCap, [&] { return !non_black_box(x.capture()).empty(); })) << "nothing drawn";
    std::vector<std::string> expected;
    if (run.toolkit) expected = {"libXft", "libfltk", "libfontconfig", "libfreetype"};
    EXPECT_EQ(libraries_mapped(kestro.pid(), kToolkitLibraries), expected);
    if (!run.toolkit) {
        EXPECT_EQ(libraries_mapped(kestro.pid(), kPointerThemeLibraries), std::vector<std::string>{});
        EXPECT_EQ(libraries_mapped(kestro.pid(), kXlibMonitorLibraries), std::vector<std::string>{});
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ToolkitTest,
                         ::testing::Values(Program{"saver", false, {"/s"}, false}, Program{"dialog", false, {"/c"}, true},
                                           Program{"hack_own_window", true, {"-window"}, false}),
                         printable);

TEST(ToolkitModuleTest, MissingModuleIsSaidAndEndsWithStatusOne) {
    TempDir dir, alone;
    const std::string program = alone.path() + "/kestro";
    std::filesystem::copy_file(kestro_path(), program);
    Xvfb x(320, 240);
    Process kestro({program, "/c"}, x.env(dir.path()), dir.path() + "/stderr");
    const std::optional<int> status = kestro.wait_for(kEndCap);
    ASSERT_TRUE(status && WIFEXITED(*status)) << "still runs";
    EXPECT_EQ(WEXITSTATUS(*status), 1);
    const std::vector<std::string> said = file_lines(dir.path() + "/stderr");
    ASSERT_EQ(said.size(), 1u);
    EXPECT_TRUE(said[0].starts_with("kestro: cannot load the options dialog ")) << said[0];
    EXPECT_EQ(x.windows_created(), 0);
}

TEST(ToolkitModuleTest, DialogEndsWhenTheXServerDiesSayingWhich) {
    TempDir dir;
    Xvfb x(640, 480);
    Process kestro = start_kestro(x, {"/c"}, dir.path(), dir.path() + "/stderr");
    ASSERT_TRUE(x.wait_for_windows(1, kWindowCap)) << "no dialog";
    const std::string display = x.display_name();
    x.kill_server();
    const std::optional<int> status = kestro.wait_for(kEndCap);
    ASSERT_TRUE(status) << "still running without its X server";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << "wait status " << *status;
    EXPECT_EQ(file_lines(dir.path() + "/stderr"),
              std::vector<std::string>{"kestro: lost the connection to the X server \"" + display + "\""});
}

}  // namespace
}  // namespace kestro::e2e
