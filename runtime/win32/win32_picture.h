// SPDX-License-Identifier: MIT
// Pictures of the Win32 binding: decoded once into a 32-bit DIB section that
// the window blits unstretched, selected for the picture's life into a memory
// DC of its own, so drawing a frame selects nothing; and the mouse pointer made
// from a CUR asset.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "runtime/common/assets.h"
#include "runtime/runtime.h"

namespace kestro::win32 {

class Win32Picture final : public rt::Picture {
public:
    Win32Picture(const rt::Pixels& pixels, std::string origin);
    ~Win32Picture() override;

    // A memory DC with the picture selected, to blit from.
    HDC dc() const { return dc_; }

private:
    HBITMAP bitmap_ = nullptr;   // top-down, premultiplied BGRA
    HDC dc_ = nullptr;
    HGDIOBJ dc_old_ = nullptr;   // the DC's own bitmap, put back before deleting it
};

// The pointer stored in a CUR asset (its first image, with its hot spot).
HCURSOR cursor_from_asset(std::string_view name);

}  // namespace kestro::win32
