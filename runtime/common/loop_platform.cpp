// SPDX-License-Identifier: MIT
#include "runtime/common/loop_platform.h"

#include <cstdlib>

namespace kestro::rt {

void LoopPlatform::run_loop() {
    loop_.run_until([this] { return windows_closed(); });
    end_program(EndCause::no_window);
    std::abort();   // not reached: no end_program returns, though a virtual call cannot say so
}

void LoopPlatform::record_to(std::unique_ptr<RecordLines> lines, std::string_view binding) {
    recorder_ = std::make_unique<Recorder>(std::move(lines), binding, loop_.per_second(), loop_.slack());
    recorded_ = &recorder_->wrap(*this);
    loop_.record_clock(recorder_.get());
}

}  // namespace kestro::rt
