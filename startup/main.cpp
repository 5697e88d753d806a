// SPDX-License-Identifier: MIT
#include "startup/program.h"

namespace kestro {

// Only "/c" and "/s" load a window; any other command line returns with neither window made, so
// has_window stays false.
void Saver::Main() {
    const std::string command = platform_.command_line();
    if (command == "/c") {
        frmConfig = std::make_unique<FrmConfig>(platform_);
        platform_.show_window(frmConfig->window(), rt::ShowStyle::modeless);
        return;
    }
    if (command != "/s") return;
    // The other-copy check runs before the saver window is loaded.
    if (platform_.other_copy_running()) platform_.end_program(rt::EndCause::other_copy);

    frmSaver = std::make_unique<FrmSaver>(platform_);
    // Centred on the screen, not the window; each half may carry half a twip.
    const rt::ScreenSize screen = platform_.screen_size();
    rt::Sprite& stage = frmSaver->imgSaver(0);
    // The stage is placed after the constructor loads the window and before the window is shown
    // modally.
    stage.set_top(screen.height / 2 - stage.height() / 2);
    stage.set_left(screen.width / 2 - stage.width() / 2);
    platform_.show_window(frmSaver->window(), rt::ShowStyle::modal);
}

}  // namespace kestro

std::unique_ptr<kestro::rt::Program> kestro::rt::make_program(Platform& platform) {
    return std::make_unique<Saver>(platform);
}
