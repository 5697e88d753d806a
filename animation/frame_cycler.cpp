// SPDX-License-Identifier: MIT
// tmrSaver_Timer: every tick advances FrameNo and gives the stage sprite the
// next frame of the set AnimMode selects. It never moves the sprite.
#include "saver/frm_saver.h"

namespace kestro {

void FrmSaver::tmrSaver_Timer() {
    FrameNo = FrameNo.value_or(0) + 1;

    struct Row {
        std::int64_t limit;
        rt::Sprite& (FrmSaver::*set)(int);
        bool downwards;   // element 6 - FrameNo instead of FrameNo
    };
    static constexpr Row rows[] = {
        {7, &FrmSaver::imgSaver, false},    {3, &FrmSaver::Image2, false},
        {4, &FrmSaver::Image3, false},      {4, &FrmSaver::Kestro_gold, false},
        {6, &FrmSaver::Kestro_blow, false}, {6, &FrmSaver::Kestro_blow, true},
    };
    const int mode = AnimMode.value_or(0);
    if (mode < 1 || mode > 6) return;
    const Row& row = rows[mode - 1];
    if (*FrameNo > row.limit) FrameNo = 1;
    const int element = int(row.downwards ? 6 - *FrameNo : *FrameNo);
    imgSaver(0).set_picture((this->*row.set)(element).picture());
}

}  // namespace kestro
