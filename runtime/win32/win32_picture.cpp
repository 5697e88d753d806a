// SPDX-License-Identifier: MIT
#include "runtime/win32/win32_picture.h"

#include <cstring>
#include <stdexcept>
#include <vector>

namespace kestro::win32 {

Win32Picture::Win32Picture(const rt::Pixels& pixels, std::string origin)
    : rt::Picture(pixels.width, pixels.height, std::move(origin), rt::coverage(pixels)) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = pixels.width;
    info.bmiHeader.biHeight = -pixels.height;   // top-down, like the decoded rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap_) throw std::runtime_error("no memory for a picture");

    auto* out = static_cast<std::uint8_t*>(bits);
    // Both buffers hold four bytes per pixel, and 32-bit DIB rows have no padding, so one index
    // walks both while the bytes are reordered from RGBA to BGRA. For (200,100,50) at alpha 128,
    // this writes blue 25, green 50 and red 100.
    for (std::size_t i = 0; i < pixels.rgba.size(); i += 4) {
        const unsigned a = pixels.rgba[i + 3];
        // Premultiplied, as AlphaBlend wants it.
        out[i + 0] = std::uint8_t(pixels.rgba[i + 2] * a / 255);
        out[i + 1] = std::uint8_t(pixels.rgba[i + 1] * a / 255);
        out[i + 2] = std::uint8_t(pixels.rgba[i + 0] * a / 255);
        out[i + 3] = std::uint8_t(a);
    }
    GdiFlush();
    dc_ = CreateCompatibleDC(nullptr);
    // The bitmap is freed here because it is not yet selected anywhere, and a throwing constructor
    // runs no destructor.
    if (!dc_) {
        DeleteObject(bitmap_);
        throw std::runtime_error("no memory for a picture");
    }
    dc_old_ = SelectObject(dc_, bitmap_);
}

Win32Picture::~Win32Picture() {
    // The DC's own bitmap goes back in first, so the picture's bitmap is no longer selected when
    // it is deleted.
    SelectObject(dc_, dc_old_);
    DeleteDC(dc_);
    DeleteObject(bitmap_);
}

HCURSOR cursor_from_asset(std::string_view name) {
    const auto file = rt::asset_file(name);
    auto word = [&](std::size_t at) { return std::uint32_t(file[at] | file[at + 1] << 8); };
    // This reads the CUR header and its first directory entry as little-endian fields: the type at
    // 2, width and height at 6 and 7, the hot spot at 10, the image size at 14 and the image
    // offset at 18.
    if (file.size() < 22 || word(2) != 2) throw std::runtime_error("not a pointer file");
    const std::uint32_t size = word(14) | word(16) << 16;
    const std::uint32_t offset = word(18) | word(20) << 16;
    // The offset is checked first, so file.size() - offset cannot wrap, and comparing size against
    // it avoids overflowing offset + size.
    if (offset > file.size() || size > file.size() - offset) throw std::runtime_error("truncated pointer file");
    // A cursor resource is the hot spot (two 16-bit values) followed by the image.
    std::vector<BYTE> resource(4 + size);
    std::memcpy(resource.data(), &file[10], 4);   // the directory entry's hot spot x, y
    std::memcpy(resource.data() + 4, &file[offset], size);
    // A width or height byte of 0 stands for 256.
    HICON cursor = CreateIconFromResourceEx(resource.data(), DWORD(resource.size()), FALSE, 0x00030000,
                                            int(file[6]) ? file[6] : 256, int(file[7]) ? file[7] : 256,
                                            LR_DEFAULTCOLOR);
    if (!cursor) throw std::runtime_error("unusable pointer image");
    return cursor;
}

}  // namespace kestro::win32
