// SPDX-License-Identifier: MIT
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "saver/anim_mode.h"
#include "runtime/common/assets.h"
#include "runtime/common/pixels.h"
#include "runtime/common/sprite_scene.h"
#include "runtime/sim/sim_platform.h"
#include "runtime/sim/sim_window.h"
#include "saver/saver_layout.h"
#include "tools/preview/sheets.h"

namespace kestro::preview {
namespace {

constexpr int kScreenW = 800, kScreenH = 600;
constexpr int kShrink = 2;
constexpr int kGap = 16, kLabel = 30;
constexpr int kInset = 59;                         // pixels around the stage sprite, shown at 2x
constexpr int kPanel = 2 * kInset + 12;            // the close-up's column, beside the screen
constexpr double kMoments[] = {0.1, 0.5, 0.9};   // where in each phase, as a share of its length
constexpr Rgb kBack{40, 40, 48}, kInk{230, 230, 230};

struct Phase {
    int mode;
    std::int64_t start_us, end_us;
};

const char* phase_name(int mode) {
    switch (mode) {
        case anim_mode::pushing_banner: return "push the banner";
        case anim_mode::running: return "run the rows";
        case anim_mode::idle: return "stand idle";
        case anim_mode::running_gold: return "run the rows again";
        case anim_mode::spinning_right: return "turn, rightwards";
        case anim_mode::spinning_left: return "turn, leftwards";
    }
    return "";
}

// Runs the saver in the simulator, calling `look` with the saver window after every round of dispatch.
void run_saver(std::int64_t limit_us, const std::function<void(std::int64_t, sim::SimWindow&)>& look) {
    sim::Options options;
    options.width_px = kScreenW;
    options.height_px = kScreenH;
    options.limit_us = limit_us;
    options.command_line = "/s";
    sim::SimPlatform platform(options, nullptr);
    platform.on_dispatch([&](std::int64_t now_us) {
        const std::vector<sim::SimWindow*> windows = platform.windows();
        if (!windows.empty()) look(now_us, *windows.front());
    });
    auto program = rt::make_program(platform);
    platform.run(*program);
}

// The phases of the first cycle, from the mode the choreography sets.
std::vector<Phase> first_cycle() {
    std::vector<Phase> phases;
    bool done = false;
    run_saver(600'000'000, [&](std::int64_t now_us, sim::SimWindow& w) {
        const std::optional<int> mode = w.sink().traced_state().mode;
        if (done || !mode || (!phases.empty() && phases.back().mode == *mode)) return;
        if (!phases.empty()) phases.back().end_us = now_us;
        if (phases.size() == 6) done = true;   // the second cycle has begun
        else phases.push_back({*mode, now_us, now_us});
    });
    return phases;
}

// The preview's surface for a window's sprites: an image of the screen. Only
// whole screens are drawn, so a picture is pasted whole and the image clips it.
class ImageBlitter final : public rt::Blitter {
public:
    explicit ImageBlitter(Image& image) : image_(image) {}
    void fill(std::span<const rt::PixelRect> rects, rt::Color c) override {
        for (const rt::PixelRect& r : rects) image_.fill(r.x, r.y, r.w, r.h, {c.r, c.g, c.b});
    }
    void blit(const rt::Picture& picture, const rt::PixelRect& at, const rt::PixelRect&) override {
        image_.paste(static_cast<const rt::DecodedPicture&>(picture).pixels(), at.x, at.y, 1);
    }

private:
    Image& image_;
};

// What the window shows, drawn as every binding draws it.
Image render(sim::SimWindow& w) {
    Image screen(kScreenW, kScreenH, {0, 0, 0});
    ImageBlitter blitter(screen);
    const rt::SpriteScene scene(w.sprites(), w.sprite_elements(), w.layout().back);
    scene.draw(blitter, {0, 0, kScreenW, kScreenH});
    return screen;
}

}  // namespace

Image phase_strip() {
    const std::vector<Phase> phases = first_cycle();
    const int cell_w = kScreenW / kShrink, cell_h = kScreenH / kShrink;
    const int columns = int(std::size(kMoments));
    Image strip(kGap + columns * (cell_w + kPanel + kGap), kGap + int(phases.size()) * (cell_h + kLabel + kGap), kBack);

    std::vector<std::int64_t> targets;
    for (const Phase& p : phases)
        for (double share : kMoments) targets.push_back(p.start_us + std::int64_t(double(p.end_us - p.start_us) * share));
    std::size_t next = 0;
    run_saver(phases.back().end_us, [&](std::int64_t now_us, sim::SimWindow& w) {
        while (next < targets.size() && now_us >= targets[next]) {
            const int row = int(next) / columns, column = int(next) % columns;
            const int left = kGap + column * (cell_w + kPanel + kGap), top = kGap + row * (cell_h + kLabel + kGap);
            char text[96];
            std::snprintf(text, sizeof text, "%d %s  %.1f s", row + 1, phase_name(phases[std::size_t(row)].mode),
                          double(now_us) / 1e6);
            strip.label(text, left, top, 2, kInk);
            const Image screen = render(w);
            strip.paste_shrunk(screen, left, top + kLabel, kShrink);
            // The stage sprite at twice its size, beside the screen so it hides none of it.
            const rt::Sprite& stage = w.sprite(element_at(w.layout(), "imgSaver", 0));
            const int inset_left = left + cell_w + 8, inset_top = top + kLabel + 2;
            strip.fill(inset_left - 2, inset_top - 2, 2 * kInset + 4, 2 * kInset + 4, {90, 90, 110});
            strip.paste_zoomed(screen, rt::to_pixels(stage.left()) - 2,
                               rt::to_pixels(stage.top()) - 2, kInset, kInset,
                               inset_left, inset_top, 2);
            ++next;
        }
    });
    return strip;
}

}  // namespace kestro::preview
