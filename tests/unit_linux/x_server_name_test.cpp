// SPDX-License-Identifier: MIT
// Every spelling of one X server's display name gives one server name, as the
// X library resolves it when it connects; different servers stay apart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/x11/xlib/x_server_name.h"

namespace kestro::fltk {
namespace {

TEST(XServerName, SpellingsOfOneServerShareItsName) {
    const std::vector<std::string> same = {
        ":310", ":0310", ":310.0", ":310.1", "unix:310", "unix/:310", "UNIX:310",
        ":4294967606",                                 // the library keeps 32 bits of the number
        ":" + std::string(300, '0') + "310",           // leading zeros of any length
    };
    for (const std::string& display : same) EXPECT_EQ(x_server_name(display), ":310") << display;
    EXPECT_EQ(x_server_name("tcp/LocalHost:7.1"), "localhost:7");
    EXPECT_EQ(x_server_name("localhost:7"), "localhost:7");
}

TEST(XServerName, OtherServersAndUnreadableNames) {
    EXPECT_NE(x_server_name(":311"), x_server_name(":310"));
    EXPECT_NE(x_server_name("otherhost:310"), x_server_name(":310"));
    for (const char* display : {"", ":310x", ":310.x", "310"}) EXPECT_EQ(x_server_name(display), std::nullopt) << display;
}

}  // namespace
}  // namespace kestro::fltk
