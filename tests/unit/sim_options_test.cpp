// SPDX-License-Identifier: MIT
// kestro-sim's own options: what it reads, and what it refuses.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "runtime/common/trace.h"
#include "runtime/common/sim_options.h"

namespace kestro::sim {
namespace {

// Options are read up to the first word that is not one, and the remaining words are joined with
// spaces into the command line. "--other-copy" takes no value. Each "--at" takes seconds:kind, and
// two events at the same time stay in order.
TEST(SimOptions, ReadsEveryOptionAndLeavesTheRestToTheProgram) {
    const ParsedOptions p = parse_options({"--screen", "640x480", "--seconds", "12.5", "--other-copy", "--at",
                                           "1.25:key-down", "--at", "1.25:click", "/p", "123"});
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.options.width_px, 640);
    EXPECT_EQ(p.options.height_px, 480);
    EXPECT_EQ(p.options.limit_us, 12'500'000);
    EXPECT_TRUE(p.options.other_copy);
    ASSERT_EQ(p.options.events.size(), 2u);
    EXPECT_EQ(p.options.events[0].at_us, 1'250'000);
    EXPECT_EQ(p.options.events[1].kind, EventKind::click);
    EXPECT_EQ(p.options.command_line, "/p 123");
}

// "--" ends the options, and so does a word such as "-s" or "/s". Everything after it belongs to
// the command line, even "--seconds 3", so the limit stays at its default of 60 seconds.
TEST(SimOptions, CommandLineIsNeverAnOption) {
    EXPECT_EQ(parse_options({"--", "--seconds", "x"}).options.command_line, "--seconds x");
    EXPECT_EQ(parse_options({"-s"}).options.command_line, "-s");
    EXPECT_EQ(parse_options({}).options.command_line, "");
    EXPECT_EQ(parse_options({"/s", "--seconds", "3"}).options.limit_us, 60'000'000);
}

// The screen must be WxH with both numbers positive. Seconds must be a plain decimal that is not
// negative, with no exponent, at most six places and at most 86400. An "--at" needs a readable
// time and a known kind, and an unknown option or a flag given a value is refused too.
TEST(SimOptions, RefusesWhatItCannotRead) {
    const std::vector<std::vector<std::string>> bad = {
        {"--screen"}, {"--screen", "640"}, {"--screen", "0x480"}, {"--screen", "640x-1"},
        {"--screen", "640x480x2"}, {"--seconds", "-1"}, {"--seconds", "1e3"}, {"--seconds", ""},
        {"--seconds", "0.1234567"}, {"--seconds", "86400.000001"}, {"--at", "5"}, {"--at", "5:key-up"}, {"--at", "x:click"},
        {"--bogus"}, {"--other-copy=1"}};
    for (const auto& args : bad) EXPECT_NE(parse_options(args).error, "") << args[0] << " " << args.size();
}

// format_seconds takes microseconds and drops trailing zeros. The int64 minimum prints exactly,
// with no overflow. Twips print with no exponent, and half twips are kept.
TEST(TraceNumbers, SecondsAndTwipsPrintShortAndExact) {
    EXPECT_EQ(format_seconds(0), "0");
    EXPECT_EQ(format_seconds(100'000), "0.1");
    EXPECT_EQ(format_seconds(10'001), "0.010001");
    EXPECT_EQ(format_seconds(31'200'000), "31.2");
    EXPECT_EQ(format_seconds(-1'000'001), "-1.000001");
    EXPECT_EQ(format_seconds(std::numeric_limits<std::int64_t>::min()), "-9223372036854.775808");
    EXPECT_EQ(format_twips(7267.5f), "7267.5");
    EXPECT_EQ(format_twips(-840.f), "-840");
    EXPECT_EQ(format_twips(15360.f), "15360");
    EXPECT_EQ(format_twips(1500000.f), "1500000");
}

}  // namespace
}  // namespace kestro::sim
