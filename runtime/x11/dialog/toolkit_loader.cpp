// SPDX-License-Identifier: MIT
#include "runtime/x11/dialog/toolkit_loader.h"

#include <dlfcn.h>

#include <clocale>
#include <filesystem>
#include <string>

#include "runtime/x11/xlib/x_errors.h"

namespace kestro::x11 {
namespace {

// The module's file name, and its place relative to the program's folder once installed.
constexpr const char* kModuleName = KESTRO_DIALOG_MODULE_NAME;
constexpr const char* kInstalledPlace = KESTRO_DIALOG_MODULE_PLACE;

// Loaded with its symbols to itself: it brings its own copies of what it
// shares with the program, and nothing of it may stand in for the program's.
void* load(const std::filesystem::path& file, std::string& error) {
    void* module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) error = dlerror();
    return module;
}

}  // namespace

Toolkit& dialog_toolkit(Display* display, OtherEvent other_event, void* data) {
    static Toolkit* toolkit = nullptr;
    if (toolkit) return *toolkit;
    std::error_code failed;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failed);
    if (failed) end_with_message("cannot find the options dialog: " + failed.message());
    const std::filesystem::path folder = program.parent_path();
    std::string error;
    void* module = nullptr;
    for (const std::filesystem::path& file : {folder / kModuleName, folder / kInstalledPlace / kModuleName}) {
        if (!std::filesystem::exists(file)) continue;
        module = load(file, error);
        break;
    }
    if (!module) {
        end_with_message("cannot load the options dialog " + (folder / kInstalledPlace / kModuleName).string() +
                         (error.empty() ? ": no such file" : ": " + error));
    }
    const auto entry = reinterpret_cast<decltype(&kestro_dialog_toolkit)>(dlsym(module, "kestro_dialog_toolkit"));
    if (!entry) end_with_message(std::string("the options dialog's module has no entry: ") + dlerror());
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
