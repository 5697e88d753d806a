// SPDX-License-Identifier: MIT
// The saver window: its layout's elements, its variables, and its handlers.
// The choreography (Form_GotFocus) is defined in choreography.cpp, the frame
// cycler (tmrSaver_Timer) in frame_cycler.cpp, the input and focus-lost
// handlers in frm_saver.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "runtime/runtime.h"
#include "runtime/script.h"

namespace kestro {

class FrmSaver final : public rt::EventSink {
public:
    // Loads the window from its layout; the timer ticks from now on.
    explicit FrmSaver(rt::Platform& platform);
    // The loaded window and the script refer to this object.
    FrmSaver(const FrmSaver&) = delete;
    FrmSaver& operator=(const FrmSaver&) = delete;

    rt::Form& window() { return *window_; }

    rt::Sprite& imgSaver(int i) { return sprite(imgSaver_, i); }
    rt::Sprite& Image2(int i) { return sprite(Image2_, i); }
    rt::Sprite& Image3(int i) { return sprite(Image3_, i); }
    rt::Sprite& Kestro_gold(int i) { return sprite(Kestro_gold_, i); }
    rt::Sprite& Kestro_blow(int i) { return sprite(Kestro_blow_, i); }
    rt::Sprite& Image1() { return window_->sprite(Image1_); }

    // Per-window variables. FrameNo counts ticks for as long as the window
    // lives, so it is 64 bits wide; empty counts as 0.
    std::optional<std::int64_t> FrameNo;
    std::optional<int> AnimMode;
    std::int16_t IdleHits = 0;
    std::int16_t KeyDownCount = 0;
    std::int16_t MouseDownCount = 0;
    std::int16_t MouseMoveCount = 0;

    void Form_GotFocus();
    void Form_LostFocus();
    void Form_KeyDown();
    void Form_MouseDown();
    void Form_MouseMove();
    void tmrSaver_Timer();

    // rt::EventSink
    void focus_gained() override { Form_GotFocus(); }
    void focus_lost() override { Form_LostFocus(); }
    void key_down() override { Form_KeyDown(); }
    void mouse_down() override { Form_MouseDown(); }
    void mouse_move() override { Form_MouseMove(); }
    void tick(std::size_t) override { tmrSaver_Timer(); }
    void resume_script(double now) override { runner_.resume(now); }
    std::optional<rt::PacedWait> script_wait() const override { return runner_.wait(); }
    rt::TracedState traced_state() const override { return {FrameNo, AnimMode, imgSaver_[0], Image1_}; }

private:
    template <std::size_t N>
    rt::Sprite& sprite(const std::array<std::size_t, N>& at, int i) {
        return window_->sprite(at[std::size_t(i)]);
    }
    // Counts one input of a kind; the fourth of a kind ends the program.
    void count_input(std::int16_t& count, rt::EndCause cause);

    rt::Script Choreography();
    rt::Script RowSweep(int mode);
    rt::Script RightwardRow(rt::Sprite* pushed);
    auto StepWait(double seconds) { return runner_.wait_for({platform_.clock(), seconds}); }
    rt::Twips random_placement(rt::Twips extent);

    rt::Platform& platform_;
    std::unique_ptr<rt::Form> window_;
    std::array<std::size_t, 12> imgSaver_{};
    std::array<std::size_t, 4> Image2_{};
    std::array<std::size_t, 11> Image3_{};
    std::array<std::size_t, 5> Kestro_gold_{};
    std::array<std::size_t, 7> Kestro_blow_{};
    std::size_t Image1_ = 0;
    rt::ScriptRunner runner_;   // last: a run refers to the members above
};

}  // namespace kestro
