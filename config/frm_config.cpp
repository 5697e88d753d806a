#include "config/frm_config.h"

namespace kestro {

FrmConfig::FrmConfig(rt::Platform& platform) : platform_(platform) {
    window_ = platform_.load_window(config_layout(), *this);
}

void FrmConfig::Command1_Click() { platform_.end_program(rt::EndCause::okay); }

void FrmConfig::click(std::size_t element) {
    if (element == Command1_) Command1_Click();
}

}  // namespace kestro
