// SPDX-License-Identifier: MIT
// win32_binding_test: what only a window of the Win32 binding can show, run
// inside it. Prints one line a check; exit status 0 when every check passed.
//  - A WM_DPICHANGED leaves the screen and the saver window's geometry on the
//    same scale, whatever DPI the message says.
//  - A picture with clear pixels, drawn at scale 2, stays pixel art: each of
//    its pixels a 2x2 block of exactly its colour, or of the background.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "runtime/common/display_scale.h"
#include "runtime/win32/dpi.h"
#include "runtime/win32/gdi_blitter.h"
#include "runtime/win32/win32_picture.h"
#include "runtime/win32/win32_platform.h"
#include "runtime/win32/win32_window.h"

namespace {

using namespace kestro;

int failures = 0;

std::string twips(rt::Twips v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", double(v));
    return text;
}

void check(bool ok, const std::string& what) {
    std::printf("%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
    if (!ok) ++failures;
}

class NoHandlers final : public rt::EventSink {};

void dpi_change_keeps_the_screen_and_the_saver_on_one_scale(win32::Win32Platform& platform) {
    rt::WindowLayout layout;
    layout.state = rt::WindowState::maximized;
    NoHandlers sink;
    const auto window = platform.load_window(layout, sink);
    const auto& native = static_cast<win32::Win32Window&>(*window);
    // Another DPI than the primary monitor's: twice its scale's.
    const int other_dpi = 96 * 2 * win32::primary_scale();
    RECT suggested{0, 0, 100, 100};
    SendMessageW(native.hwnd(), WM_DPICHANGED, MAKEWPARAM(other_dpi, other_dpi), reinterpret_cast<LPARAM>(&suggested));
    const rt::ScreenSize screen = platform.screen_size();
    const rt::Geometry g = window->geometry();
    check(g.left == 0 && g.top == 0 && g.width == screen.width && g.height == screen.height,
          "after WM_DPICHANGED at " + std::to_string(other_dpi) + " DPI the saver window is the screen: " +
              twips(g.width) + "x" + twips(g.height) + " twips, the screen " + twips(screen.width) + "x" +
              twips(screen.height));
}

HBITMAP dib_section(int w, int h, std::uint32_t** bits) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(bits), nullptr, 0);
}

void clear_pixels_at_scale_two_stay_crisp_blocks() {
    constexpr int kScale = 2, kSide = 3, kArea = 8;   // logical pixels; the picture lies at (2, 2)
    constexpr rt::Color kBack{0x40, 0x40, 0x40};
    // Clear, opaque and half-covered pixels beside each other, each colour unlike its neighbours.
    const std::uint8_t rgba[kSide * kSide][4] = {
        {255, 0, 0, 255}, {0, 0, 0, 0},       {0, 255, 0, 128},
        {0, 0, 255, 255}, {255, 255, 255, 255}, {0, 0, 0, 0},
        {255, 0, 0, 128}, {0, 255, 0, 255},   {255, 255, 0, 255}};
    std::vector<std::uint8_t> bytes;
    for (const auto& p : rgba) bytes.insert(bytes.end(), p, p + 4);
    const rt::Pixels pixels{kSide, kSide, bytes};
    const win32::Win32Picture picture(pixels, "test");

    const HDC screen = GetDC(nullptr);
    win32::GdiBlitter blitter;
    blitter.prepare(screen, kArea * kScale, kArea * kScale);
    ReleaseDC(nullptr, screen);
    blitter.set_scale(kScale);
    std::uint32_t* shown = nullptr;
    const HBITMAP target_bitmap = dib_section(kArea * kScale, kArea * kScale, &shown);
    const HDC target = CreateCompatibleDC(nullptr);
    const HGDIOBJ old = SelectObject(target, target_bitmap);
    blitter.set_target(target);
    const rt::PixelRect area{0, 0, kArea, kArea}, at{2, 2, kSide, kSide};
    blitter.fill({&area, 1}, kBack);
    blitter.blit(picture, at, at);
    blitter.end(area);
    GdiFlush();

    const auto colour = [](std::uint32_t bgra) { return bgra & 0xffffff; };
    const auto rgb = [](int r, int g, int b) { return std::uint32_t(r << 16 | g << 8 | b); };
    bool blocks = true, exact = true;
    for (int y = 0; y < kArea; ++y)
        for (int x = 0; x < kArea; ++x) {
            const std::uint32_t first = colour(shown[(y * kScale) * kArea * kScale + x * kScale]);
            for (int dy = 0; dy < kScale; ++dy)
                for (int dx = 0; dx < kScale; ++dx)
                    blocks = blocks && colour(shown[(y * kScale + dy) * kArea * kScale + x * kScale + dx]) == first;
            // Opaque pixels and clear ones are exact; half-covered ones lie between.
            const int px = x - at.x, py = y - at.y;
            const bool inside = px >= 0 && px < kSide && py >= 0 && py < kSide;
            const std::uint8_t* p = inside ? rgba[py * kSide + px] : nullptr;
            if (!inside || p[3] == 0) exact = exact && first == rgb(kBack.r, kBack.g, kBack.b);
            else if (p[3] == 255) exact = exact && first == rgb(p[0], p[1], p[2]);
        }
    check(blocks, "a picture with clear pixels at scale 2: every pixel a 2x2 block of one colour");
    check(exact, "a picture with clear pixels at scale 2: opaque pixels in their colour, clear ones the background");
    SelectObject(target, old);
    DeleteDC(target);
    DeleteObject(target_bitmap);
}

}  // namespace

int main() {
    win32::Win32Platform platform(GetModuleHandleW(nullptr));
    dpi_change_keeps_the_screen_and_the_saver_on_one_scale(platform);
    clear_pixels_at_scale_two_stay_crisp_blocks();
    return failures == 0 ? 0 : 1;
}
