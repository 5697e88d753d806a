// SPDX-License-Identifier: MIT
// kestro's Wayland binding is a module that it loads only to ask a Wayland
// compositor: on X11 the saver, once it draws, maps neither the module nor any
// library of Wayland's, whether $WAYLAND_DISPLAY is unset (nothing to ask) or
// names a compositor that does not answer (the module, loaded for the
// question, is given back before the saver runs on X11).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/e2e_linux/harness.h"

namespace kestro::e2e {
namespace {

const std::vector<std::string> kWaylandLibraries{"kestro-wayland", "libwayland-client", "libxkbcommon", "libffi"};

struct Desktop {
    const char* name;
    std::optional<std::string> wayland_display;
};

std::string printable(const ::testing::TestParamInfo<Desktop>& info) { return info.param.name; }
void PrintTo(const Desktop& desktop, std::ostream* out) { *out << desktop.name; }

class WaylandModuleTest : public ::testing::TestWithParam<Desktop> {};

TEST_P(WaylandModuleTest, TheSaverOnX11MapsNoWaylandLibrary) {
    TempDir dir;
    Xvfb x(640, 480);
    std::vector<std::string> env;
    for (const std::string& e : x.env(dir.path()))
        if (!e.starts_with("WAYLAND_DISPLAY=") && !e.starts_with("KESTRO_BACKEND=")) env.push_back(e);
    // A name in the lock's folder ($XDG_RUNTIME_DIR), where no compositor listens.
    if (GetParam().wayland_display) env.push_back("WAYLAND_DISPLAY=" + *GetParam().wayland_display);
    Process kestro({kestro_path(), "/s"}, env, dir.path() + "/stderr");
    ASSERT_TRUE(x.wait_for_windows(1, kWindowCap)) << "no window";
    EXPECT_EQ(libraries_mapped(kestro.pid(), kWaylandLibraries), std::vector<std::string>{});
    EXPECT_EQ(file_lines(dir.path() + "/stderr"), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Table, WaylandModuleTest,
                         ::testing::Values(Desktop{"no_wayland_display", std::nullopt},
                                           Desktop{"no_compositor_answers", "wayland-none"}),
                         printable);

}  // namespace
}  // namespace kestro::e2e
