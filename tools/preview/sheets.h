// SPDX-License-Identifier: MIT
// The two preview pictures: every frame of the saver window, and what the
// window shows at a few moments of each phase of its choreography.
#pragma once

#include "tools/preview/image.h"

namespace kestro::preview {

// Every frame holder of the saver window at 4x, named as the program names it,
// one frame set after another; the program's icon closes the sheet.
Image contact_sheet();

// The simulated saver window, halved, at three moments of each phase of its
// first cycle, one phase a row.
Image phase_strip();

}  // namespace kestro::preview
