// SPDX-License-Identifier: MIT
// "/c": the options dialog as laid out, and the ways it ends the program.
#include <gtest/gtest.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <sys/wait.h>

#include "runtime/common/assets.h"
#include "tests/e2e_linux/harness.h"
#include "tests/e2e_linux/scenarios.h"

namespace kestro::e2e {
namespace {

const Box kArea = scenarios::box("dialog", "area");   // the working area on the screen

bool blue(int r, int g, int b) { return b >= 160 && r < 80 && g < 80; }
bool dark_blue(int r, int g, int b) { return b >= 80 && b < 160 && r < 60 && g < 60; }

// A box of the working area, on the screen.
Box in_area(int x, int y, int w, int h) { return {kArea.x + x, kArea.y + y, w, h}; }

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        dialog_.emplace(start_kestro(x_, {"/c"}, dir_.path()));
        ASSERT_TRUE(x_.wait_for_windows(1, kWindowCap)) << "no dialog";
        window_ = x_.viewable_windows().front();
        // The focus moves to the dialog once it is shown.
        eventually(kLookCap, [&] { return x_.input_focus() == window_.id; });
    }

    std::string title() {
        XTextProperty p{};
        if (!XGetWMName(x_.display(), window_.id, &p) || !p.value) return {};
        std::string s(reinterpret_cast<char*>(p.value), p.nitems);
        XFree(p.value);
        return s;
    }

    // The size the _NET_WM_ICON property gives its first image, 0 x 0 if none.
    std::pair<long, long> icon_size() {
        Atom type = 0;
        int format = 0;
        unsigned long n = 0, after = 0;
        unsigned char* data = nullptr;
        const Atom icon = XInternAtom(x_.display(), "_NET_WM_ICON", False);
        if (XGetWindowProperty(x_.display(), window_.id, icon, 0, 2, False, XA_CARDINAL, &type, &format, &n, &after,
                               &data) != Success || n < 2) {
            if (data) XFree(data);
            return {0, 0};
        }
        const auto* v = reinterpret_cast<long*>(data);
        std::pair<long, long> size{v[0], v[1]};
        XFree(data);
        return size;
    }

    bool ended_promptly() {
        const auto status = dialog_->wait_for(kEndCap);
        return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
    }

    TempDir dir_;
    Xvfb x_{640, 480};
    std::optional<Process> dialog_;
    WindowInfo window_;
};

TEST_F(DialogTest, LooksAsLaidOut) {
    EXPECT_EQ(window_.outer, kArea);
    EXPECT_EQ(title(), scenarios::text("dialog", "title"));
    const Box icon = scenarios::box("dialog", "icon");
    EXPECT_EQ(icon_size(), (std::pair<long, long>{icon.w, icon.h}));
    EXPECT_EQ(x_.input_focus(), window_.id);

    const Image s = x_.screenshot(dir_.path() + "/dialog.png");
    // Corners of the working area outside every element: black.
    for (const auto& [x, y] : {std::pair{2, 2}, {250, 2}, {2, 221}, {250, 221}})
        EXPECT_TRUE(s.black(kArea.x + x, kArea.y + y)) << x << "," << y;
    // Frame1's caption and Label1's text in blue; Label1 is large italic, so it
    // covers far more of its box than a caption does of its strip.
    EXPECT_GT(count_pixels(s, in_area(16, 8, 200, 14), blue), 40) << "frame caption";
    EXPECT_GT(count_pixels(s, in_area(32, 32, 193, 57), blue), 400) << "Label1";
    // Label2 in dark blue, its text running on to the window's edge and cut there.
    EXPECT_GT(count_pixels(s, in_area(64, 152, 189, 57), dark_blue), 150) << "Label2";
    EXPECT_GT(count_pixels(s, in_area(238, 152, 15, 57), dark_blue), 0) << "Label2 is not cut at the edge";
    EXPECT_EQ(count_pixels(s, {kArea.x + kArea.w, kArea.y, 40, kArea.h}, dark_blue), 0) << "drawn past the edge";
    // Command1: a light button with dark text, inside the frame.
    const Box okay = scenarios::box("dialog", "okay_button");
    const Box button = in_area(okay.x, okay.y, okay.w, okay.h);
    EXPECT_GT(count_pixels(s, button, [](int r, int g, int b) { return r > 150 && r == g && g == b; }),
              85 * 29 / 2);
    EXPECT_GT(count_pixels(s, button, [](int r, int g, int b) { return r < 60 && g < 60 && b < 60; }), 20)
        << "no caption on the button";
    // Image1: the picture itself, pixel for pixel.
    const rt::Pixels picture = rt::decode_asset(scenarios::text("dialog", "picture"));
    const Box at = scenarios::box("dialog", "picture_at");
    int differing = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const auto* want = &picture.rgba[(std::size_t(y) * std::size_t(picture.width) + std::size_t(x)) * 4];
            const auto* got = s.at(kArea.x + at.x + x, kArea.y + at.y + y);
            differing += want[0] != got[0] || want[1] != got[1] || want[2] != got[2];
        }
    EXPECT_EQ(differing, 0) << "Image1 differs from its picture";
}

class OkayTest : public DialogTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(OkayTest, EndsTheProgram) {
    const std::string how = GetParam();
    if (how == "click") {
        // A move over the dialog does nothing; the click on Okay ends it.
        const Box okay = scenarios::box("dialog", "okay_button");
        x_.run({"xdotool", "mousemove", std::to_string(kArea.x + okay.x + okay.w / 2),
                std::to_string(kArea.y + okay.y + okay.h / 2)});
        x_.run({"xdotool", "click", "1"});
    } else {
        x_.run({"xdotool", "key", how});
    }
    EXPECT_TRUE(ended_promptly()) << how;
}

INSTANTIATE_TEST_SUITE_P(Ways, OkayTest, ::testing::Values("Return", "space", "click"),
                         [](const auto& param_info) { return std::string(param_info.param); });

TEST_F(DialogTest, OtherKeysAndClicksDoNothing) {
    x_.run({"xdotool", "key", "Escape", "a", "Tab"});
    x_.run({"xdotool", "mousemove", std::to_string(kArea.x + 30), std::to_string(kArea.y + 40)});
    x_.run({"xdotool", "click", "1"});   // on Label1
    ASSERT_TRUE(x_.answered_drag_position(window_.id)) << "the dialog went away";
    EXPECT_TRUE(dialog_->running());
    EXPECT_EQ(x_.viewable_windows().size(), 1u);
}

TEST_F(DialogTest, ClosingByTheWindowManagerEndsTheProgram) {
    // What a window manager sends when the user closes the window.
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window_.id;
    e.xclient.message_type = XInternAtom(x_.display(), "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(x_.display(), "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(x_.display(), window_.id, False, NoEventMask, &e);
    XFlush(x_.display());
    EXPECT_TRUE(ended_promptly());
}

}  // namespace
}  // namespace kestro::e2e
