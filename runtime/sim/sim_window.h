// A window of the simulated binding: the layout's elements as sprites, with its
// own picture object per sprite, and its timers.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/common/assets.h"
#include "runtime/common/layout_loading.h"
#include "runtime/runtime.h"

namespace kestro::sim {

class SimPlatform;

// A decoded picture; the pixels serve previews.
class SimPicture final : public rt::Picture {
public:
    SimPicture(rt::Pixels pixels, std::string origin)
        : rt::Picture(pixels.width, pixels.height, std::move(origin)), pixels_(std::move(pixels)) {}
    const rt::Pixels& pixels() const { return pixels_; }

private:
    rt::Pixels pixels_;
};

class SimWindow final : public rt::Window {
public:
    SimWindow(SimPlatform& platform, const rt::WindowLayout& layout, rt::EventSink& sink,
              rt::ScreenSize screen, std::int64_t now_us);
    ~SimWindow() override;

    rt::Sprite& sprite(std::size_t element) override;
    rt::Geometry geometry() const override;

    const rt::WindowLayout& layout() const { return layout_; }
    rt::EventSink& sink() { return sink_; }
    const rt::EventSink& sink() const { return sink_; }
    bool shown = false;

    // Runs the ticks due by now (those that fell due together count once).
    void run_due_ticks(std::int64_t now_us);
    std::int64_t next_tick_us() const;
    // The first push button in tab order: where a click goes.
    std::optional<std::size_t> focused_button() const;

private:
    SimPlatform& platform_;
    rt::WindowLayout layout_;
    rt::EventSink& sink_;
    rt::ScreenSize screen_;
    std::vector<rt::Sprite> sprites_;   // one per element; only sprites are used
    rt::TickSchedule<std::int64_t> ticks_;   // microseconds
};

}  // namespace kestro::sim
