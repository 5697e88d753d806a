// SPDX-License-Identifier: MIT
// A window of the web binding: the loaded window's core, shown by the page.
// Its sprites are painted on a canvas of the window's size (the whole screen
// for a maximized window), a changed sprite's old and new places repainted
// with every sprite that meets them, bottom-most first. Labels, frames and
// push buttons become HTML elements at the layout's places.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/common/loaded_window.h"
#include "runtime/common/pixels.h"
#include "runtime/runtime.h"

namespace kestro::web {

// A picture the page holds; the module keeps only its number.
class WebPicture final : public rt::Picture {
public:
    WebPicture(int id, int width_px, int height_px, std::string origin)
        : rt::Picture(width_px, height_px, std::move(origin)), id_(id) {}
    int id() const { return id_; }

private:
    int id_;
};

// Decodes an asset and hands its pixels to the page, once, under a new number.
using PictureSource = std::function<std::shared_ptr<const WebPicture>(const std::string& asset, std::string origin)>;

class WebWindow final : public rt::LoadedWindow {
public:
    WebWindow(int id, rt::EventLoop& loop, const rt::WindowLayout& layout, rt::EventSink& sink,
              const PictureSource& pictures);

    rt::Geometry geometry() const override;
    // The page never closes a window by itself: closing the dialog ends the program.
    bool open() const override { return true; }

    bool shown() const { return shown_; }
    // Hands the window and its elements to the page and paints all of it.
    void show();
    // Paints what changed since the last call; all of it after `invalidate`.
    void paint_changes();
    // The screen changed size, and with it the canvas of a maximized window.
    void invalidate() { painted_.clear(); }

private:
    struct Shown {
        rt::PixelRect rect;   // empty when nothing of the sprite shows
        int picture = -1;
        friend bool operator==(const Shown&, const Shown&) = default;
    };
    Shown shown_sprite(std::size_t element) const;
    rt::PixelRect area() const;
    void show_elements() const;
    void paint(const rt::PixelRect& r) const;

    int id_;
    std::shared_ptr<const WebPicture> icon_, pointer_;
    std::vector<std::size_t> order_;   // the sprite elements, topmost first
    std::vector<Shown> painted_;       // per entry of order_; empty: nothing painted yet
    bool shown_ = false;
};

}  // namespace kestro::web
