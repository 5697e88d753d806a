// SPDX-License-Identifier: MIT
// What the page's module (host/kestro.js) gives the web module: its clock, its
// screen, the drawing of windows and pictures, and the way out. Strings travel
// as UTF-8 bytes and a length; colours as 0xRRGGBB; positions in screen pixels.
#pragma once

#include <cstddef>
#include <cstdint>

#define KESTRO_HOST(name) __attribute__((import_module("kestro"), import_name(#name)))

extern "C" {

// Milliseconds of the page's monotonic clock (performance.now()).
KESTRO_HOST(now_ms) double kestro_host_now_ms();
// The screen, in the program's pixels: the viewport's device pixels divided by
// the scale, or the size the page was told.
KESTRO_HOST(screen_width) int kestro_host_screen_width();
KESTRO_HOST(screen_height) int kestro_host_screen_height();
// Device pixels a side to a pixel of the program: the whole part of the
// page's devicePixelRatio, at least 1.
KESTRO_HOST(scale) int kestro_host_scale();
// Whether the page has the input focus and is shown.
KESTRO_HOST(has_focus) int kestro_host_has_focus();

// A picture, once: `rgba` holds width × height pixels, rows top to bottom.
KESTRO_HOST(picture) void kestro_host_picture(int id, int width, int height, const std::uint8_t* rgba);

// A window's working area on the screen; `framed` windows get a border and a
// title bar around it. `icon` and `pointer` are pictures, or -1 for none.
KESTRO_HOST(window) void kestro_host_window(int id, int x, int y, int width, int height, std::uint32_t back,
                                            int framed, const char* title, std::size_t title_size, int icon,
                                            int pointer);
// The working area of a window moved or changed size (a maximized window
// follows the screen) or scale; its canvas, of (width x height) times the
// scale in device pixels, is cleared and painted anew. Paint calls are in the
// canvas's device pixels.
KESTRO_HOST(place) void kestro_host_place(int id, int x, int y, int width, int height);
// One element of a shown window that the page makes as an HTML element (labels,
// frames, push buttons), inside the element `container` (-1: the window itself).
// `kind` is rt::ElementKind; `font_px` 0 means the page's own size.
KESTRO_HOST(element) void kestro_host_element(int window, int element, int kind, int container, int x, int y,
                                              int width, int height, const char* text, std::size_t text_size,
                                              std::uint32_t fore, std::uint32_t back, const char* face,
                                              std::size_t face_size, int font_px, int italic, int weight,
                                              int tab_index, int visible, int is_default);

// Repaints one rectangle of a window's canvas: what follows, until paint_done,
// is clipped to it. A picture is drawn `scale` times its size, crisp.
KESTRO_HOST(paint) void kestro_host_paint(int window, int x, int y, int width, int height);
KESTRO_HOST(paint_fill) void kestro_host_paint_fill(int x, int y, int width, int height, std::uint32_t colour);
KESTRO_HOST(paint_picture) void kestro_host_paint_picture(int picture, int x, int y, int scale);
KESTRO_HOST(paint_done) void kestro_host_paint_done();

// One line of the trace (without its newline).
KESTRO_HOST(trace_line) void kestro_host_trace_line(const char* text, std::size_t size);
// One line of the recording (without its newline), when the page asked for one.
KESTRO_HOST(record_line) void kestro_host_record_line(const char* text, std::size_t size);
// The program ends, for this reason (an rt::EndCause, as the trace names it).
KESTRO_HOST(ended) void kestro_host_ended(const char* cause, std::size_t size);
}
