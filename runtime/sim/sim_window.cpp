#include "runtime/sim/sim_window.h"

#include <algorithm>
#include <limits>

#include "runtime/sim/sim_platform.h"

namespace kestro::sim {

SimWindow::SimWindow(SimPlatform& platform, const rt::WindowLayout& layout, rt::EventSink& sink,
                     rt::ScreenSize screen, std::int64_t now_us)
    : platform_(platform), layout_(layout), sink_(sink), screen_(screen), sprites_(layout.elements.size()),
      ticks_(layout, now_us, 1'000'000) {
    rt::load_sprites(layout_, sprites_, [](const rt::ElementLayout& e) {
        return std::make_shared<SimPicture>(rt::decode_asset(e.picture), e.label());
    });
}

SimWindow::~SimWindow() { platform_.forget(this); }

rt::Sprite& SimWindow::sprite(std::size_t element) { return sprites_.at(element); }

rt::Geometry SimWindow::geometry() const {
    // No frame: a maximized window is the screen, a normal one its working area.
    if (layout_.state == rt::WindowState::maximized) return {0, 0, screen_.width, screen_.height};
    return {layout_.left, layout_.top, layout_.width, layout_.height};
}

void SimWindow::run_due_ticks(std::int64_t now_us) { ticks_.run_due(now_us, sink_); }

std::int64_t SimWindow::next_tick_us() const {
    return ticks_.next().value_or(std::numeric_limits<std::int64_t>::max());
}

std::optional<std::size_t> SimWindow::focused_button() const {
    std::optional<std::size_t> best;
    for (std::size_t i = 0; i < layout_.elements.size(); ++i) {
        const auto& e = layout_.elements[i];
        if (e.kind != rt::ElementKind::push_button || e.tab_index < 0) continue;
        if (!best || e.tab_index < layout_.elements[*best].tab_index) best = i;
    }
    return best;
}

}  // namespace kestro::sim
