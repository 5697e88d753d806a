// SPDX-License-Identifier: MIT
#include "config/frm_config.h"

#include "saver/saver_layout.h"

namespace kestro {

FrmConfig::FrmConfig(rt::Platform& platform) : platform_(platform) {
    const rt::WindowLayout layout = config_layout();
    // The index is found before load_window, so a click arriving from the window compares against
    // it. The window keeps *this as its sink.
    Command1_ = element_at(layout, "Command1");
    window_ = platform_.load_window(layout, *this);
}

void FrmConfig::Command1_Click() { platform_.end_program(rt::EndCause::okay); }

void FrmConfig::click(std::size_t element) {
    // Clicks on any other element are ignored.
    if (element == Command1_) Command1_Click();
}

}  // namespace kestro
