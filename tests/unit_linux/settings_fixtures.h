// SPDX-License-Identifier: MIT
// What the tests of kestro-xscreensaver's core share: a system list as
// xscreensaver's app-defaults file writes it, and the fixture files.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace kestro::hosts {

// A system list of three hacks, among other resources.
inline constexpr std::string_view kAppDefaults =
    "! defaults\n"
    "*timeout:\t\t0:10:00\n"
    "*programs:\t\t\t\t\t\t\t\t      \\\n"
    "\t\t\t\tmaze --root\t\t\t\t    \\n\\\n"
    "- GL: \t\t\t\tsuperquadrics --root\t\t\t    \\n\\\n"
    "\t\t\t\tattraction --root\t\t\t    \\n\n"
    "\n"
    "*hacks.maze.name: Maze\n";

// A file of tests/unit_linux/fixtures, whole.
inline std::string fixture(const std::string& name) {
    std::ifstream in(std::string(KESTRO_FIXTURES) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    EXPECT_TRUE(in) << "no fixture " << name;
    return text.str();
}

}  // namespace kestro::hosts
