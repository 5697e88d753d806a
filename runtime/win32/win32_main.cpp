// Kestro.scr's entry point: the Win32 binding runs the program's Main once,
// then dispatches while a window is open.
#include <windows.h>

#include "runtime/win32/win32_platform.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    // Pixels are the layout's own: no scaling of the saver's pictures on a
    // high-DPI desktop.
    SetProcessDPIAware();
    kestro::win32::Win32Platform platform(instance);
    const auto program = kestro::rt::make_program(platform);
    program->Main();
    platform.run_after_main();
}
