// SPDX-License-Identifier: MIT
// change_display WIDTH HEIGHT: sets the primary display to this size, as a
// game or the display settings do, for the Wine tests to change the display
// under a running saver. Exit status 0 when Windows made the change.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    DEVMODEW mode{};
    mode.dmSize = sizeof(mode);
    mode.dmPelsWidth = DWORD(std::atoi(argv[1]));
    mode.dmPelsHeight = DWORD(std::atoi(argv[2]));
    mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
    const LONG result = ChangeDisplaySettingsExW(nullptr, &mode, nullptr, 0, nullptr);
    if (result == DISP_CHANGE_SUCCESSFUL) return 0;
    std::printf("ChangeDisplaySettingsEx: %ld\n", result);   // DISP_CHANGE_*, for the test's message
    return 1;
}
