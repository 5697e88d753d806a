// SPDX-License-Identifier: MIT
// A window of the web binding: the loaded window's core, shown by the page.
// Its scene paints the sprites on a canvas of the window's size (the whole
// screen for a maximized window), through the page's paint calls. Labels,
// frames and push buttons become HTML elements at the layout's places.
#pragma once

#include <functional>
#include <span>
#include <memory>
#include <string>
#include <vector>

#include "runtime/common/blitter.h"
#include "runtime/common/loaded_window.h"
#include "runtime/common/pixels.h"
#include "runtime/common/sprite_scene.h"
#include "runtime/runtime.h"

namespace kestro::web {

// A picture the page holds; the module keeps only its number.
class WebPicture final : public rt::Picture {
public:
    WebPicture(int id, int width_px, int height_px, std::string origin, rt::Coverage coverage)
        : rt::Picture(width_px, height_px, std::move(origin), coverage), id_(id) {}
    int id() const { return id_; }

private:
    int id_;
};

// Decodes an asset and hands its pixels to the page, once, under a new number.
using PictureSource = std::function<std::shared_ptr<const WebPicture>(const std::string& asset, std::string origin)>;

// A window's canvas, through the page's paint calls.
class CanvasBlitter final : public rt::Blitter {
public:
    explicit CanvasBlitter(int window) : window_(window) {}
    void begin(const rt::PixelRect& area) override;
    void fill(std::span<const rt::PixelRect> rects, rt::Color colour) override;
    void blit(const rt::Picture& picture, const rt::PixelRect& at, const rt::PixelRect& part) override;
    void end(const rt::PixelRect& area) override;

private:
    int window_;
};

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
    // Paints what changed since the last call; all of it after `invalidate`,
    // at the page's scale as it is then.
    void paint_changes();
    // The screen changed size or scale, and with it the window's canvas.
    void invalidate() { placed_ = false; }

private:
    rt::PixelRect area() const;
    void show_elements() const;

    int id_;
    std::shared_ptr<const WebPicture> icon_, pointer_;
    rt::SpriteScene scene_;
    CanvasBlitter blitter_;
    bool shown_ = false;
    bool placed_ = false;   // the canvas has the window's place and size
};

}  // namespace kestro::web
