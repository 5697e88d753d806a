// SPDX-License-Identifier: MIT
// Drawing a window's sprites with GDI: each area is put together in an
// off-screen copy of the client area (the background, then the pictures,
// copied where opaque and alpha-blended elsewhere) and then shown in one blit,
// so nothing flickers. Above scale 1 pictures are stretched pixel by pixel.
#pragma once

#include <windows.h>

#include <optional>
#include <span>

#include "runtime/common/blitter.h"
#include "runtime/runtime.h"

namespace kestro::win32 {

class GdiBlitter final : public rt::Blitter {
public:
    GdiBlitter() = default;
    ~GdiBlitter() override;
    GdiBlitter(const GdiBlitter&) = delete;
    GdiBlitter& operator=(const GdiBlitter&) = delete;

    // Makes the off-screen copy, compatible with `dc`, for a client area this
    // large in device pixels; a call with the same size does nothing.
    void prepare(HDC dc, int width, int height);
    bool ready() const { return back_dc_ != nullptr; }
    // Where `end` shows each area: the window's DC while it is drawn.
    void set_target(HDC target) { target_ = target; }

    void fill(std::span<const rt::PixelRect> rects, rt::Color colour) override;
    void blit(const rt::Picture& picture, const rt::PixelRect& at, const rt::PixelRect& part) override;
    void end(const rt::PixelRect& area) override;

private:
    HDC back_dc_ = nullptr;   // off-screen copy of the client area
    HBITMAP back_bitmap_ = nullptr;
    int width_ = 0, height_ = 0;   // of the off-screen copy
    HGDIOBJ back_old_ = nullptr;
    HDC target_ = nullptr;
    std::optional<rt::Color> fill_colour_;   // the DC brush's, once set
};

}  // namespace kestro::win32
