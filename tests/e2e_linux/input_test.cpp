// SPDX-License-Identifier: MIT
// The saver's input: three key presses, three clicks and three pointer moves
// leave it running; one more of any kind ends it, and a held key's auto-repeat
// counts. Motion to where the pointer already is does not count. Keys reach it
// whoever has the focus.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include "tests/e2e_linux/harness.h"
#include "tests/e2e_linux/scenarios.h"

namespace kestro::e2e {
namespace {

struct Input {
    const char* name;
    std::vector<std::string> command;   // one input of the kind, by xdotool
};

const Input kKey{"key", {"xdotool", "key", "x"}};
const Input kClick{"click", {"xdotool", "click", "1"}};
Input move_to(int x, int y) { return {"move", {"xdotool", "mousemove", std::to_string(x), std::to_string(y)}}; }
// Each move goes somewhere new.
Input move(int i) { return move_to(40 + 30 * i, 30 + 20 * i); }

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        saver_.emplace(start_kestro(x_, {"/s"}, dir_.path()));
        ASSERT_TRUE(x_.wait_for_windows(1, kWindowCap)) << "no saver window";
        window_ = x_.viewable_windows().front().id;
        // Keys sent before the saver has the focus go to the root window: on a
        // loaded machine the window shows well before the saver takes it.
        ASSERT_TRUE(eventually(kLookCap, [&] { return x_.input_focus() == window_; })) << "the saver never took the focus";
    }
    void send(const Input& input) { ASSERT_EQ(x_.run(input.command), 0) << input.name; }
    // Whether the saver, having handled everything sent so far, still runs:
    // it maps its window again only after the events that came before. Keys
    // sent next must wait until it has handled its map too and taken the focus
    // back from the root window; before that they would go to the root.
    bool handled_and_still_running() {
        return x_.hidden_and_back(window_, [](Display* d, Window w) { XUnmapWindow(d, w); }) &&
               eventually(kLookCap, [&] { return x_.input_focus() == window_; }) && saver_->running();
    }

    TempDir dir_;
    Xvfb x_{640, 480};
    std::optional<Process> saver_;
    Window window_ = 0;
};

class FourthInputTest : public InputTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(FourthInputTest, ThreeOfEachKindLeaveItRunningAndAFourthEndsIt) {
    const int ending = scenarios::number("input", "ending_count");
    for (int i = 0; i + 1 < ending; ++i) {
        send(kKey);
        send(kClick);
        send(move(i));
    }
    ASSERT_TRUE(handled_and_still_running()) << "ended within three inputs of each kind";
    const std::string kind = GetParam();
    send(kind == "key" ? kKey : kind == "click" ? kClick : move(ending - 1));
    const auto status = saver_->wait_for(kEndCap);
    ASSERT_TRUE(status) << "a fourth " << kind << " did not end it";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, FourthInputTest, ::testing::Values("key", "click", "move"),
                         [](const auto& param_info) { return std::string(param_info.param); });

// Pointer-jiggling tools move the pointer to where it is, and X reports each
// such move as motion.
TEST_F(InputTest, MotionToWhereThePointerIsIsNoMove) {
    Window root = 0, child = 0;
    int x = 0, y = 0, wx = 0, wy = 0;
    unsigned buttons = 0;
    ASSERT_TRUE(XQueryPointer(x_.display(), DefaultRootWindow(x_.display()), &root, &child, &x, &y, &wx, &wy, &buttons));
    for (int i = 0; i < 4; ++i) send(move_to(x, y));   // where the window appeared under it: none
    for (int i = 0; i < 4; ++i) send(move_to(100, 100));   // one
    send(move_to(200, 100));
    send(move_to(300, 100));
    ASSERT_TRUE(handled_and_still_running()) << "ended within three moves";
    send(move_to(400, 100));
    const auto status = saver_->wait_for(kEndCap);
    ASSERT_TRUE(status) << "a fourth move did not end it";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
}

TEST_F(InputTest, HeldKeyRepeatsUntilItEnds) {
    ASSERT_EQ(x_.run({"xdotool", "keydown", "x"}), 0);
    // The server repeats a held key after a delay; the fourth key-down ends the saver.
    const auto status = saver_->wait_for(kEndCap);
    x_.run({"xdotool", "keyup", "x"});
    ASSERT_TRUE(status) << "a held key did not end it";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
}

// The saver holds the keyboard, as a saver does: another client that takes the
// focus from it (as a compositor's X server that gives an override-redirect
// window no focus would leave it) keeps no key from it.
TEST_F(InputTest, KeysReachItWhoeverHasTheFocus) {
    const Window other = x_.colour_window({0, 0, 20, 20}, 0x336699);
    XSetInputFocus(x_.display(), other, RevertToParent, CurrentTime);
    ASSERT_EQ(x_.input_focus(), other);
    for (int i = 0; i < 4; ++i) send(kKey);
    const auto status = saver_->wait_for(kEndCap);
    ASSERT_TRUE(status) << "four keys did not end it";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
}

}  // namespace
}  // namespace kestro::e2e
