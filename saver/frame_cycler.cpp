// SPDX-License-Identifier: MIT
// tmrSaver_Timer: every tick advances FrameNo and gives the stage sprite the
// next frame of the set AnimMode selects. It never moves the sprite.
#include "saver/anim_mode.h"
#include "saver/frm_saver.h"

namespace kestro {

void FrmSaver::tmrSaver_Timer() {
    FrameNo = FrameNo.value_or(0) + 1;

    struct Row {
        std::int64_t limit;
        rt::Sprite& (FrmSaver::*set)(int);
        bool downwards;   // element 6 - FrameNo instead of FrameNo
    };
    // Indexed by AnimMode - 1.
    static constexpr Row rows[] = {
        {7, &FrmSaver::imgSaver, false},    // anim_mode::running
        {3, &FrmSaver::Image2, false},      // anim_mode::pushing_banner
        {4, &FrmSaver::Image3, false},      // anim_mode::idle
        {4, &FrmSaver::Kestro_gold, false}, // anim_mode::running_gold
        {6, &FrmSaver::Kestro_blow, false}, // anim_mode::spinning_right
        {6, &FrmSaver::Kestro_blow, true},  // anim_mode::spinning_left
    };
    const int mode = AnimMode.value_or(0);
    if (mode < anim_mode::running || mode > anim_mode::spinning_left) return;
    const Row& row = rows[mode - 1];
    if (*FrameNo > row.limit) FrameNo = 1;
    const int element = int(row.downwards ? 6 - *FrameNo : *FrameNo);
    imgSaver(0).set_picture((this->*row.set)(element).picture());
}

}  // namespace kestro
