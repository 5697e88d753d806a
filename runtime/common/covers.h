// SPDX-License-Identifier: MIT
// The black covers that go with the saver window, following the monitors: which
// to make, move or drop so that one lies on each area that cover_areas.h gives,
// reusing the covers shown already. Every binding that covers monitors keeps
// its covers here and says only how it makes, moves and drops one.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "runtime/common/cover_areas.h"
#include "runtime/common/pixels.h"

namespace kestro::rt {

// `Handle`: a binding's name for a cover (an X window, an HWND).
template <typename Handle>
class Covers {
public:
    // Covers these monitors (the primary one first, in device pixels): the
    // covers left over are dropped, the last first; the others move, in order,
    // onto the new areas, and covers are made for the areas beyond them.
    //   make(area) -> std::optional<Handle>: shows a new cover over the area,
    //                 above every other window; empty when the platform made none
    //   move(handle, area): puts a shown cover over the area, above again
    //   drop(handle): hides and destroys a cover
    // When a cover cannot be made, none is tried after it: the areas left bare
    // are covered at the next change of the monitors.
    template <typename Make, typename Move, typename Drop>
    void follow(const std::vector<PixelRect>& monitors, Make make, Move move, Drop drop) {
        const std::vector<PixelRect> areas = cover_areas(monitors);
        while (shown_.size() > areas.size()) {
            drop(shown_.back());
            shown_.pop_back();
        }
        for (std::size_t i = 0; i < areas.size(); ++i) {
            if (i < shown_.size()) {
                move(shown_[i], areas[i]);
                continue;
            }
            const std::optional<Handle> made = make(areas[i]);
            if (!made) break;
            shown_.push_back(*made);
        }
    }

    // The covers shown, in the order of their areas.
    const std::vector<Handle>& shown() const { return shown_; }

private:
    std::vector<Handle> shown_;
};

}  // namespace kestro::rt
