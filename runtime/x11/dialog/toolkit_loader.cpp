// SPDX-License-Identifier: MIT
#include "runtime/x11/dialog/toolkit_loader.h"

#include <clocale>
#include <string>

#include "runtime/posix/program_module.h"
#include "runtime/x11/xlib/x_errors.h"

namespace kestro::x11 {

Toolkit& dialog_toolkit(Display* display, OtherEvent other_event, void* data) {
    static Toolkit* toolkit = nullptr;
    if (toolkit) return *toolkit;
    std::string error;
    const posix::ProgramModule module = posix::load_program_module("kestro-dialog.so", "kestro_dialog_toolkit", error);
    if (!module.entry) end_with_message("cannot load the options dialog " + error);
    const auto entry = reinterpret_cast<decltype(&kestro_dialog_toolkit)>(module.entry);
    // The dialog's keyboard input method follows the user's locale, as
    // toolkits set it before they open one. Only the dialog reads text: the
    // saver and the hack leave Xlib's locale tables unread, which saves their
    // start-up the reading of several files.
    std::setlocale(LC_CTYPE, "");
    XSetLocaleModifiers("@im=");
    // FLTK sets X error handlers of its own as it takes the display; the
    // binding's stay, so a lost connection is still said as x_errors.h says.
    const auto on_error = XSetErrorHandler(nullptr);
    const auto on_lost_connection = XSetIOErrorHandler(nullptr);
    toolkit = entry(display, other_event, data);
    XSetErrorHandler(on_error);
    XSetIOErrorHandler(on_lost_connection);
    return *toolkit;
}

}  // namespace kestro::x11
