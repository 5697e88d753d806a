// SPDX-License-Identifier: MIT
#include "bench/sweep_watch.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "runtime/common/assets.h"

namespace kestro::bench {
namespace {

// Each row of the sweep is 53 pixels high and holds 162 steps of 4 pixels each.
constexpr int kRowHeight = 53, kStepPx = 4, kStepsPerRow = 162;
constexpr int kPictureWidth = 55;
// The farthest right a picture reaches is 162 * 4 + 55 = 703, its left edge at 648 plus its
// 55-pixel width.
constexpr int kSweepWidth = kStepsPerRow * kStepPx + kPictureWidth;

// Uses the same steady clock as SweepReading::seconds, so readings and other steady-clock times
// compare directly.
double now_seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The area of the screen as an image.
std::optional<e2e::Image> grab(Display* display, int x, int y, int w, int h) {
    // Reads from the root window, so anything on screen counts. Red is taken from bits 16 to 23 of
    // each pixel, green from 8 to 15 and blue from 0 to 7, with alpha set to 255. A failed
    // XGetImage gives nullopt.
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
    if (!image) return std::nullopt;
    e2e::Image out{w, h, std::vector<std::uint8_t>(std::size_t(w) * std::size_t(h) * 4)};
    for (int py = 0; py < h; ++py)
        for (int px = 0; px < w; ++px) {
            const unsigned long pixel = XGetPixel(image, px, py);
            std::uint8_t* p = &out.rgba[(std::size_t(py) * std::size_t(w) + std::size_t(px)) * 4];
            p[0] = std::uint8_t(pixel >> 16), p[1] = std::uint8_t(pixel >> 8), p[2] = std::uint8_t(pixel), p[3] = 255;
        }
    XDestroyImage(image);
    return out;
}

}  // namespace

// The number of rows is the number of whole rows that fit, e.g. 768 / 53 = 14 rows, covering 742
// pixels.
SweepWatch::SweepWatch(Display* display, int screen_height, std::vector<LitBox> frames)
    : display_(display), screen_height_(screen_height), rows_(screen_height / kRowHeight), frames_(std::move(frames)) {}

std::optional<long> SweepWatch::step_in(int x, int y, int w, int h) const {
    // Clips the area at the bottom of the screen, so a search band under the last row never asks
    // for pixels past it.
    h = std::min(h, screen_height_ - y);
    const std::optional<e2e::Image> image = grab(display_, x, y, w, h);
    if (!image) return std::nullopt;
    const LitBox box = e2e::non_black_box(*image);
    // A box touching the edge of the area read may go on beyond it.
    if (box.empty() || (box.x == 0 && x > 0) || box.x + box.w == w || (box.y == 0 && y > 0) || box.y + box.h == h)
        return std::nullopt;
    // left and top are where the matched frame's origin stands on screen. Only a multiple of 4
    // from 4 to 648, with top on a row boundary, is a step. Example: top 106 and left 40 give row
    // 2 and 2 * 162 + 10 - 1 = 333.
    for (const LitBox& f : frames_) {
        if (f.w != box.w || f.h != box.h) continue;
        const int left = x + box.x - f.x, top = y + box.y - f.y;
        if (left % kStepPx || top % kRowHeight || left < kStepPx || left > kStepsPerRow * kStepPx) continue;
        return long(top / kRowHeight) * kStepsPerRow + left / kStepPx - 1;
    }
    return std::nullopt;
}

std::optional<SweepReading> SweepWatch::read() {
    const double before = now_seconds();
    std::optional<long> step;
    // Example: last_ 333 gives row 2 and left 40, so the band starts at x 32 and y 105, and is 95
    // wide and 55 high. The margin of one pixel keeps a picture in the row off the band's edges,
    // which step_in rejects.
    if (last_) {
        // Near the last place: from a step behind to a few ahead, in its row.
        const int row = int(*last_ / kStepsPerRow), left = int(*last_ % kStepsPerRow + 1) * kStepPx;
        const int x = std::max(0, left - 2 * kStepPx);
        const int y = std::max(0, row * kRowHeight - 1);
        step = step_in(x, y, std::min(kSweepWidth + 1, left + kPictureWidth + 8 * kStepPx) - x,
                       row * kRowHeight + kRowHeight + 1 - y);
    }
    // The area is one pixel wider and taller than the sweep, so a picture at the far right or
    // bottom does not touch its edge.
    if (!step) step = step_in(0, 0, kSweepWidth + 1, rows_ * kRowHeight + 1);
    if (!step) return std::nullopt;
    last_ = step;
    // The time is the midpoint of before and after both searches.
    return SweepReading{(before + now_seconds()) / 2, *step};
}

long SweepWatch::steps_between(const SweepReading& a, const SweepReading& b) const {
    // Adding the lap once more turns a negative remainder positive. Example: with 14 rows the lap
    // is 2268, and from 2260 to 5 gives 13.
    const long lap = long(rows_) * kStepsPerRow;
    return ((b.step - a.step) % lap + lap) % lap;
}

// A frame with no lit pixels is left out, since step_in could never match it.
std::vector<LitBox> saver_running_frames() {
    std::vector<LitBox> boxes;
    for (int i = 1; i <= 7; ++i) {
        const rt::Pixels p = rt::decode_asset("frames/imgSaver_" + std::to_string(i) + ".bmp");
        const LitBox box = e2e::non_black_box(e2e::Image{p.width, p.height, {p.rgba.begin(), p.rgba.end()}});
        if (!box.empty()) boxes.push_back(box);
    }
    return boxes;
}

}  // namespace kestro::bench
