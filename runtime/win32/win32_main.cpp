// SPDX-License-Identifier: MIT
// Kestro.scr's entry point: the Win32 binding runs the program's Main once,
// then dispatches while a window is open. The DPI awareness that keeps the
// pictures unscaled comes from the manifest (startup/kestro.manifest), as
// Windows advises: it holds from the process's start, before any library code
// could create a window or read DPI-dependent metrics.
#include <windows.h>

#include "runtime/win32/win32_platform.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    kestro::win32::Win32Platform platform(instance);
    platform.run();
}
