// SPDX-License-Identifier: MIT
// The core of a loaded window, the same in every binding: its layout, the sink
// that handles its events, one sprite per element with a picture object of its
// own, the layout's timers, each ticking from its previous deadline so it
// never drifts, and where the pointer was last reported to it (input.h). It enters the event loop when made and leaves it when destroyed.
// A binding derives from it and adds the native window and its drawing.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "runtime/common/event_loop.h"
#include "runtime/common/input.h"
#include "runtime/common/pixels.h"
#include "runtime/runtime.h"

namespace kestro::rt {

// Decodes the picture of a sprite element into a new object of the binding's kind.
using PictureMaker = std::function<PictureRef(const ElementLayout& element)>;

class LoadedWindow : public Form, public LoopWindow {
public:
    LoadedWindow(EventLoop& loop, const WindowLayout& layout, EventSink& sink, const PictureMaker& make_picture);
    ~LoadedWindow() override;
    LoadedWindow(const LoadedWindow&) = delete;
    LoadedWindow& operator=(const LoadedWindow&) = delete;

    Sprite& sprite(std::size_t element) override { return sprites_.at(element); }
    const std::vector<Sprite>& sprites() const { return sprites_; }
    const WindowLayout& layout() const { return layout_; }

    // LoopWindow; `open` is the binding's.
    EventSink& sink() override { return sink_; }
    const EventSink& sink() const override { return sink_; }
    void run_due_ticks(Counts now) override;
    std::optional<Counts> next_tick() const override;

    // Where the pointer is as the window is shown, in the platform's screen
    // pixels (a native show asks): a report of that place is no move.
    void pointer_seen(int x, int y) { pointer_.moved_to(x, y); }
    // Notes a report of the pointer; true when it moved (input.h's `report`).
    bool pointer_moved_to(int x, int y) { return pointer_.moved_to(x, y); }

    // The first push button in tab order: the default button, where Enter goes.
    std::optional<std::size_t> default_button() const;
    // The element index of the frame that holds `element`; empty: the window.
    std::optional<std::size_t> container_of(std::size_t element) const;
    // The elements of the layout's sprites, topmost first.
    std::vector<std::size_t> sprite_elements() const;
    // The working area when no frame is known: a maximized window is the
    // screen (as large as it is now), a normal one the layout's rectangle.
    Geometry laid_out_geometry(const Geometry& screen) const;
    // Where the native window goes, in device pixels: a maximized window is
    // `screen` (its monitor) to the last device pixel, any other the layout's
    // rectangle enlarged by the scale.
    PixelRect device_area(const PixelRect& screen, int scale) const;

private:
    struct Timer {
        std::size_t element;
        Counts interval, next;
    };

    EventLoop& loop_;
    WindowLayout layout_;
    EventSink& sink_;
    std::vector<Sprite> sprites_;   // one per element; only sprites are used
    std::vector<Timer> timers_;
    PointerPlace pointer_;   // for the window and its covers alike
};

}  // namespace kestro::rt
