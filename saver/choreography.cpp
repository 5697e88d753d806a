// SPDX-License-Identifier: MIT
// Form_GotFocus: the endless six-phase choreography of the stage sprite.
//
// Each gain of focus drops the run that waits and starts over at the first step
// at once, inside the focus handler. Every movement is followed by a paced wait, and
// only the waits let the rest of the program (ticks, input) run.
#include <cmath>

#include "saver/anim_mode.h"
#include "saver/frm_saver.h"

namespace kestro {
namespace {

constexpr rt::Twips kStep = 60;           // 4 pixels
constexpr rt::Twips kRowEnd = 10530;      // a rightward row ends past this, whatever the width
constexpr double kStepSeconds = 0.01;
constexpr double kIdleTestSeconds = 0.3;
constexpr int kIdleMatches = 30;          // the idle phase ends at the match after this many

}  // namespace

void FrmSaver::Form_GotFocus() { runner_.restart(); }

rt::Twips FrmSaver::random_placement(rt::Twips extent) {
    return rt::Twips(std::floor(double(extent) * platform_.random()));
}

// One row to the right, a step and a paced wait at a time, pushing `pushed`
// along when there is one. The row ends at the same place on every screen.
rt::Script FrmSaver::RightwardRow(rt::Sprite* pushed) {
    rt::Sprite& S = imgSaver(0);
    do {
        S.set_left(S.left() + kStep);
        if (pushed) pushed->set_left(pushed->left() + kStep);
        co_await StepWait(kStepSeconds);
    } while (!(S.left() + S.width() > kRowEnd));
}

// Rows from the window's top down, as many as fit, with the frames of `mode`.
rt::Script FrmSaver::RowSweep(int mode) {
    rt::Sprite& S = imgSaver(0);
    S.set_top(window_->geometry().top);
    AnimMode = mode;
    do {
        S.set_left(0);
        co_await RightwardRow(nullptr);
        S.set_top(S.top() + S.height());
    } while (!(S.top() + S.height() > window_->geometry().height));
}

rt::Script FrmSaver::Choreography() {
    rt::Sprite& S = imgSaver(0);
    rt::Sprite& B = Image1();
    const auto W = [this] { return window_->geometry(); };

    for (;;) {
        // Phase 1: push the banner along its rows.
        S.set_top(W().top + B.height() - S.height());
        B.set_top(W().top);
        B.set_visible(true);
        AnimMode = anim_mode::pushing_banner;
        do {
            S.set_left(0);
            B.set_left(S.left() + S.width());
            co_await RightwardRow(&B);
            B.set_top(B.top() + B.height());
            S.set_top(B.top() + B.height() - S.height());
        } while (!(S.top() + S.height() > W().height));

        // Phase 2: run along the rows from the top down.
        B.set_visible(false);
        co_await RowSweep(anim_mode::running);

        // Phase 3: stand at a random spot until the idle marker has been seen often enough.
        S.set_top(random_placement(W().height));
        AnimMode = anim_mode::idle;
        S.set_left(random_placement(W().width));
        for (;;) {
            co_await StepWait(kIdleTestSeconds);
            if (S.picture() != Image3(4).picture()) continue;
            IdleHits = std::int16_t(IdleHits + 1);
            if (IdleHits > kIdleMatches) {
                IdleHits = 0;
                break;
            }
        }

        // Phase 4: the row sweep again, with the second running set.
        co_await RowSweep(anim_mode::running_gold);

        // Phase 5: spin rightwards at a random height.
        S.set_top(random_placement(W().height));
        AnimMode = anim_mode::spinning_right;
        S.set_left(0);
        co_await RightwardRow(nullptr);

        // Phase 6: spin leftwards from the right edge until out of sight.
        S.set_top(random_placement(W().height));
        AnimMode = anim_mode::spinning_left;
        S.set_left(W().width);
        do {
            S.set_left(S.left() - kStep);
            co_await StepWait(kStepSeconds);
        } while (!(S.left() + S.width() < 0));
    }
}

}  // namespace kestro
