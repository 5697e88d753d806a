// SPDX-License-Identifier: MIT
#include "runtime/fltk/foreign_window.h"

#include <FL/Fl.H>
#include <X11/Xutil.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "runtime/fltk/fltk_picture.h"
#include "runtime/fltk/fltk_window.h"
#include "runtime/fltk/x_errors.h"

namespace kestro::fltk {
namespace {

// Pieces of the window are put together off screen, so the daemon's window
// never shows a sprite's black background without the sprite; 256 pixels
// square keeps that buffer small on any screen.
constexpr int kTile = 256;

std::string hex(unsigned long id) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%lx", id);
    return text;
}

unsigned long channel(unsigned char value, unsigned long mask) {
    const int shift = std::countr_zero(mask), bits = std::popcount(mask);
    const unsigned long scaled = bits >= 8 ? static_cast<unsigned long>(value) << (bits - 8)
                                           : static_cast<unsigned long>(value) >> (8 - bits);
    return (scaled << shift) & mask;
}

PixelRect bounds(PixelRect a, PixelRect b) {
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.x + a.w, b.x + b.w) - x0, std::max(a.y + a.h, b.y + b.h) - y0};
}

PixelRect clipped(PixelRect r, PixelRect to) {
    const int x0 = std::max(r.x, to.x), y0 = std::max(r.y, to.y);
    const int x1 = std::min(r.x + r.w, to.x + to.w), y1 = std::min(r.y + r.h, to.y + to.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

std::optional<unsigned long> parse_window_id(std::string_view text) {
    int base = 10;
    if (text.starts_with("0x") || text.starts_with("0X")) {
        base = 16;
        text.remove_prefix(2);
    }
    std::uint32_t id = 0;
    // from_chars takes no sign, blank or prefix for an unsigned type, and
    // reports a value too wide for 32 bits.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id, base);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || id == 0) return std::nullopt;
    return id;
}

std::unique_ptr<ForeignWindow> ForeignWindow::open(std::optional<unsigned long> id) {
    Display* display = open_display_or_end();
    const Window window = id ? *id : RootWindow(display, DefaultScreen(display));
    end_on_x_errors(window);
    // Exposures to repaint, changes of size, and the window's end; no input,
    // which the daemon has. Asked for before the size is read, so no change
    // of size can fall between the two.
    XSelectInput(display, window, ExposureMask | StructureNotifyMask);
    XWindowAttributes attrs{};
    // An id that names no window ends the program inside this call.
    XGetWindowAttributes(display, window, &attrs);
    if (attrs.c_class != InputOutput)
        end_with_message("window " + hex(window) + " is input-only: nothing can be drawn into it");
    if (!attrs.visual || attrs.visual->c_class != TrueColor)
        end_with_message("window " + hex(window) + " has no TrueColor visual, the only kind kestro draws on");
    return std::make_unique<ForeignWindow>(display, window, attrs);
}

ForeignWindow::ForeignWindow(Display* display, Window id, const XWindowAttributes& attrs)
    : display_(display), id_(id), width_(attrs.width), height_(attrs.height), depth_(attrs.depth),
      visual_(attrs.visual) {
    XGCValues values{};
    values.graphics_exposures = False;   // copies between our own pixmaps expose nothing
    gc_ = XCreateGC(display_, id_, GCGraphicsExposures, &values);
    tile_ = XCreatePixmap(display_, id_, kTile, kTile, static_cast<unsigned>(depth_));
    XFlush(display_);
    Fl::add_fd(ConnectionNumber(display_), FL_READ, on_readable, this);
}

ForeignWindow::~ForeignWindow() {
    Fl::remove_fd(ConnectionNumber(display_));
    XCloseDisplay(display_);   // frees the pixmaps and the GC with the connection
}

std::string ForeignWindow::display_name() const { return DisplayString(display_); }

// The connection has data: Xlib reads what there is, and the events are handled.
void ForeignWindow::on_readable(int, void* self) {
    auto& w = *static_cast<ForeignWindow*>(self);
    XEventsQueued(w.display_, QueuedAfterReading);
    w.pump();
}

void ForeignWindow::pump() {
    while (XEventsQueued(display_, QueuedAlready)) {
        XEvent ev;
        XNextEvent(display_, &ev);
        handle(ev);
    }
}

bool ForeignWindow::has_queued_events() const { return XEventsQueued(display_, QueuedAlready) > 0; }

void ForeignWindow::handle(const XEvent& ev) {
    if (ev.xany.window != id_) return;
    switch (ev.type) {
        case DestroyNotify:
            std::_Exit(0);
        case ConfigureNotify:
            resized(ev.xconfigure.width, ev.xconfigure.height);
            break;
        case Expose:
            exposed_.push_back({ev.xexpose.x, ev.xexpose.y, ev.xexpose.width, ev.xexpose.height});
            break;
        default:
            break;
    }
}

// The saver's screen is the window, so it takes the new size at once; what was
// drawn for the old size is painted over, all of it, at the next draw.
void ForeignWindow::resized(int width, int height) {
    if (width == width_ && height == height_) return;   // moved, restacked: nothing to paint
    width_ = width;
    height_ = height;
    paint_all_ = true;
    if (shown_) shown_->set_screen(area());
}

void ForeignWindow::show(FltkWindow& window) {
    const auto& elements = window.layout().elements;
    bottom_up_.clear();
    for (std::size_t i = elements.size(); i-- > 0;)
        if (elements[i].kind == rt::ElementKind::sprite) bottom_up_.push_back(i);
    shown_ = &window;
    window.set_screen(area());
    paint_all_ = true;
    draw_changes(window);
}

void ForeignWindow::draw_changes(FltkWindow& window) {
    if (&window != shown_) return;
    const std::vector<PixelRect> changes = window.scene().take_changes();
    const bool painting = paint_all_ || !exposed_.empty() || !changes.empty();
    if (paint_all_) {
        paint(window, area());
    } else {
        for (const PixelRect& r : exposed_) paint(window, r);
        paint_changes(window, changes);
    }
    paint_all_ = false;
    exposed_.clear();
    if (painting) XFlush(display_);
}

// A moving sprite's old and new places come one after the other and mostly
// overlap (a step is 4 pixels): painted as one, their common part is painted once.
void ForeignWindow::paint_changes(FltkWindow& window, const std::vector<PixelRect>& changes) {
    std::optional<PixelRect> pending;
    for (const PixelRect& r : changes) {
        if (pending && !clipped(*pending, r).empty()) {
            pending = bounds(*pending, r);
            continue;
        }
        if (pending) paint(window, *pending);
        pending = r;
    }
    if (pending) paint(window, *pending);
}

void ForeignWindow::paint(FltkWindow& window, PixelRect r) {
    r = clipped(r, area());
    for (int y = r.y; y < r.y + r.h; y += kTile)
        for (int x = r.x; x < r.x + r.w; x += kTile)
            paint_tile(window, {x, y, std::min(kTile, r.x + r.w - x), std::min(kTile, r.y + r.h - y)});
}

// Black, then the sprites bottom-most first, unstretched; then the piece is
// copied into the window in one request.
void ForeignWindow::paint_tile(FltkWindow& window, PixelRect tile) {
    XSetForeground(display_, gc_, pixel(0, 0, 0));
    XFillRectangle(display_, tile_, gc_, 0, 0, static_cast<unsigned>(tile.w), static_cast<unsigned>(tile.h));
    for (std::size_t element : bottom_up_) {
        const rt::Sprite& s = window.sprite(element);
        const Drawable* d = drawable(s);
        if (!d) continue;
        const int x = to_pixels(s.left()) - tile.x, y = to_pixels(s.top()) - tile.y;
        const int w = s.picture()->width_px(), h = s.picture()->height_px();
        if (x >= tile.w || y >= tile.h || x + w <= 0 || y + h <= 0) continue;
        if (d->mask != None) {
            XSetClipMask(display_, gc_, d->mask);
            XSetClipOrigin(display_, gc_, x, y);
        }
        XCopyArea(display_, d->pixels, tile_, gc_, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h), x, y);
        if (d->mask != None) XSetClipMask(display_, gc_, None);
    }
    XCopyArea(display_, tile_, id_, gc_, 0, 0, static_cast<unsigned>(tile.w), static_cast<unsigned>(tile.h), tile.x,
              tile.y);
}

// The sprite's picture as pixmaps on the server, made the first time it is
// drawn; null for a sprite that shows nothing (the same rule as SpriteScene).
const ForeignWindow::Drawable* ForeignWindow::drawable(const rt::Sprite& sprite) {
    if (!sprite.visible()) return nullptr;
    const auto* picture = static_cast<const FltkPicture*>(sprite.picture().get());
    const Fl_RGB_Image* image = picture ? picture->image() : nullptr;
    if (!image) return nullptr;
    auto [it, fresh] = drawables_.try_emplace(picture);
    if (!fresh) return &it->second;

    // The binding's pictures are RGB, or RGBA where some pixels are clear.
    const int w = image->w(), h = image->h(), depth = image->d();
    const int line = image->ld() ? image->ld() : w * depth;
    const unsigned char* data = image->array;
    XImage* ximage = XCreateImage(display_, visual_, static_cast<unsigned>(depth_), ZPixmap, 0, nullptr,
                                  static_cast<unsigned>(w), static_cast<unsigned>(h), 32, 0);
    std::vector<char> bytes(static_cast<std::size_t>(ximage->bytes_per_line) * static_cast<std::size_t>(h));
    ximage->data = bytes.data();
    const int mask_line = (w + 7) / 8;   // one bit a pixel, lowest bit leftmost
    std::vector<char> mask(static_cast<std::size_t>(mask_line * h), 0);
    bool clear_pixels = false;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned char* p = data + y * line + x * depth;
            XPutPixel(ximage, x, y, pixel(p[0], p[1], p[2]));
            if (depth == 4 && p[3] < 128)
                clear_pixels = true;
            else
                mask[static_cast<std::size_t>(y * mask_line + x / 8)] |= static_cast<char>(1 << (x % 8));
        }
    Drawable& d = it->second;
    d.pixels = XCreatePixmap(display_, id_, static_cast<unsigned>(w), static_cast<unsigned>(h),
                             static_cast<unsigned>(depth_));
    XPutImage(display_, d.pixels, gc_, ximage, 0, 0, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h));
    ximage->data = nullptr;   // the vector owns the bytes
    XDestroyImage(ximage);
    if (clear_pixels)
        d.mask = XCreateBitmapFromData(display_, id_, mask.data(), static_cast<unsigned>(w), static_cast<unsigned>(h));
    return &d;
}

unsigned long ForeignWindow::pixel(unsigned char r, unsigned char g, unsigned char b) const {
    return channel(r, visual_->red_mask) | channel(g, visual_->green_mask) | channel(b, visual_->blue_mask);
}

}  // namespace kestro::fltk
