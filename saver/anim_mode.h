// SPDX-License-Identifier: MIT
// The values of AnimMode: which set of frames the frame cycler gives the stage
// sprite, one per phase of the choreography that moves it. The numbers are the
// program's own (traces show them), so they stay plain ints.
#pragma once

namespace kestro::anim_mode {

enum : int {
    running = 1,         // imgSaver(1..7): along the rows (phase 2)
    pushing_banner = 2,  // Image2(1..3): pushing the banner (phase 1)
    idle = 3,            // Image3(1..4): standing still (phase 3)
    running_gold = 4,    // Kestro_gold(1..4): the second sweep of rows (phase 4)
    spinning_right = 5,  // Kestro_blow(1..6): spinning rightwards (phase 5)
    spinning_left = 6,   // Kestro_blow(5..0): spinning leftwards (phase 6)
};

}  // namespace kestro::anim_mode
