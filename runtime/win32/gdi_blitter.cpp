// SPDX-License-Identifier: MIT
#include "runtime/win32/gdi_blitter.h"

#include "runtime/common/pixels.h"
#include "runtime/win32/win32_picture.h"

namespace kestro::win32 {

// The original object goes back into the DC first, since GDI will not delete a bitmap that is
// still selected into a DC.
GdiBlitter::~GdiBlitter() {
    if (back_dc_) {
        SelectObject(back_dc_, back_old_);
        DeleteDC(back_dc_);
        DeleteObject(back_bitmap_);
    }
}

void GdiBlitter::prepare(HDC dc, int width, int height) {
    if (back_dc_ && width == width_ && height == height_) return;
    if (!back_dc_) {
        back_dc_ = CreateCompatibleDC(dc);
        // Nearest-neighbour: every picture pixel becomes a block of whole pixels.
        SetStretchBltMode(back_dc_, COLORONCOLOR);
    }
    // A window that followed its monitor to another size gets a copy of that size.
    const HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
    // The first selection returns the DC's own initial bitmap, which is kept in back_old_ for the
    // destructor. Later selections return the previous copy, which is deleted, so only one
    // off-screen bitmap lives at a time.
    const HGDIOBJ old = SelectObject(back_dc_, bitmap);
    if (back_bitmap_)
        DeleteObject(back_bitmap_);
    else
        back_old_ = old;
    back_bitmap_ = bitmap;
    width_ = width;
    height_ = height;
}

void GdiBlitter::fill(std::span<const rt::PixelRect> rects, rt::Color colour) {
    const HGDIOBJ brush = GetStockObject(DC_BRUSH);
    // The DC brush's colour is set only when it changes. fill_colour_ starts empty, so the first
    // fill always sets it.
    if (fill_colour_ != colour) SetDCBrushColor(back_dc_, RGB(colour.r, colour.g, colour.b));
    fill_colour_ = colour;
    for (const rt::PixelRect& logical : rects) {
        const rt::PixelRect r = rt::scaled(logical, scale());
        const RECT area{r.x, r.y, r.right(), r.bottom()};
        FillRect(back_dc_, &area, static_cast<HBRUSH>(brush));
    }
}

void GdiBlitter::blit(const rt::Picture& picture, const rt::PixelRect& at, const rt::PixelRect& part) {
    const auto& p = static_cast<const Win32Picture&>(picture);
    const int s = scale();
    const rt::PixelRect to = rt::scaled(part, s);
    // This is the offset of `part` inside the picture, which stays in picture pixels. With at at
    // {10,10} and part {14,12,4,4}, it reads 4 by 4 from (4,2), and at scale 2 it lands on
    // {28,24,8,8}.
    const int from_x = part.x - at.x, from_y = part.y - at.y;
    if (!p.opaque()) {
        const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        AlphaBlend(back_dc_, to.x, to.y, to.w, to.h, p.dc(), from_x, from_y, part.w, part.h, blend);
    } else if (s == 1) {
        BitBlt(back_dc_, to.x, to.y, to.w, to.h, p.dc(), from_x, from_y, SRCCOPY);
    } else {
        StretchBlt(back_dc_, to.x, to.y, to.w, to.h, p.dc(), from_x, from_y, part.w, part.h, SRCCOPY);
    }
}

void GdiBlitter::end(const rt::PixelRect& area) {
    const rt::PixelRect r = rt::scaled(area, scale());
    BitBlt(target_, r.x, r.y, r.w, r.h, back_dc_, r.x, r.y, SRCCOPY);
}

}  // namespace kestro::win32
