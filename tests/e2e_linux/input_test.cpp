// The saver's input: three key presses, three clicks and three pointer moves
// leave it running; one more of any kind ends it, and a held key's auto-repeat
// counts.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include "tests/e2e_linux/harness.h"

namespace kestro::e2e {
namespace {

struct Input {
    const char* name;
    std::vector<std::string> command;   // one input of the kind, by xdotool
};

const Input kKey{"key", {"xdotool", "key", "x"}};
const Input kClick{"click", {"xdotool", "click", "1"}};
// Each move goes somewhere new; moving to where the pointer is would not move it.
Input move(int i) { return {"move", {"xdotool", "mousemove", std::to_string(40 + 30 * i), std::to_string(30 + 20 * i)}}; }

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        saver_.emplace(start_kestro(x_, {"/s"}, dir_.path()));
        ASSERT_TRUE(x_.wait_for_windows(1, 10)) << "no saver window";
    }
    void send(const Input& input) { ASSERT_EQ(x_.run(input.command), 0) << input.name; }
    // Gives the saver time to handle what was sent.
    bool still_running_after_a_while() {
        sleep_seconds(0.5);
        return saver_->running();
    }

    TempDir dir_;
    Xvfb x_{640, 480};
    std::optional<Process> saver_;
};

class FourthInputTest : public InputTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(FourthInputTest, ThreeOfEachKindLeaveItRunningAndAFourthEndsIt) {
    for (int i = 0; i < 3; ++i) {
        send(kKey);
        send(kClick);
        send(move(i));
    }
    ASSERT_TRUE(still_running_after_a_while()) << "ended within three inputs of each kind";
    const std::string kind = GetParam();
    send(kind == "key" ? kKey : kind == "click" ? kClick : move(3));
    const auto status = saver_->wait_for(5);
    ASSERT_TRUE(status) << "a fourth " << kind << " did not end it";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, FourthInputTest, ::testing::Values("key", "click", "move"),
                         [](const auto& param_info) { return std::string(param_info.param); });

TEST_F(InputTest, HeldKeyRepeatsUntilItEnds) {
    ASSERT_EQ(x_.run({"xdotool", "keydown", "x"}), 0);
    // The server repeats a held key after a delay; the fourth key-down ends the saver.
    const auto status = saver_->wait_for(5);
    x_.run({"xdotool", "keyup", "x"});
    ASSERT_TRUE(status) << "a held key did not end it";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
}

}  // namespace
}  // namespace kestro::e2e
