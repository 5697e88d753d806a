// SPDX-License-Identifier: MIT
// Where the black covers go while the saver runs: every part of every other
// monitor that the primary one does not show. The saver window takes the
// primary monitor; a cover never lies over any of it, so the figure stays in
// sight whatever the layout (side by side, a mirror or clone, a projector
// larger than the laptop it mirrors, monitors that half overlap), and the
// monitor that mirrors the primary shows the figure there and black around it.
//
// One rule for every binding; they differ only in how they show a cover.
#pragma once

#include <vector>

#include "runtime/common/pixels.h"

namespace kestro::rt {

// The parts of `monitor` outside `primary`: none, the whole monitor, or up to
// four bands (above, below, left, right of what they share).
inline std::vector<PixelRect> outside(const PixelRect& monitor, const PixelRect& primary) {
    const PixelRect shared = intersection(monitor, primary);
    if (shared.empty()) return {monitor};
    const PixelRect bands[] = {
        {monitor.x, monitor.y, monitor.w, shared.y - monitor.y},
        {monitor.x, shared.bottom(), monitor.w, monitor.bottom() - shared.bottom()},
        {monitor.x, shared.y, shared.x - monitor.x, shared.h},
        {shared.right(), shared.y, monitor.right() - shared.right(), shared.h},
    };
    std::vector<PixelRect> parts;
    for (const PixelRect& b : bands)
        if (!b.empty()) parts.push_back(b);
    return parts;
}

// `monitors`: the primary one first, as every binding lists them.
inline std::vector<PixelRect> cover_areas(const std::vector<PixelRect>& monitors) {
    std::vector<PixelRect> areas;
    if (monitors.empty()) return areas;
    for (auto m = monitors.begin() + 1; m != monitors.end(); ++m)
        for (const PixelRect& part : outside(*m, monitors.front())) areas.push_back(part);
    return areas;
}

}  // namespace kestro::rt
