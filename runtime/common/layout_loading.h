// What every binding does alike when it loads a window from its layout: give
// each sprite its own picture object and its laid-out place, and keep the
// layout's timers, each ticking from its previous deadline so it never drifts.
// `Time` is the binding's clock unit (seconds, microseconds, counter ticks).
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "runtime/runtime.h"

namespace kestro::rt {

// `make_picture(element)` decodes the element's picture into a new object.
template <typename MakePicture>
void load_sprites(const WindowLayout& layout, std::vector<Sprite>& sprites, MakePicture make_picture) {
    for (std::size_t i = 0; i < layout.elements.size(); ++i) {
        const ElementLayout& e = layout.elements[i];
        if (e.kind != ElementKind::sprite) continue;
        Sprite& s = sprites[i];
        s.set_picture(make_picture(e));
        s.set_left(e.left);
        s.set_top(e.top);
        s.set_visible(e.visible);
    }
}

template <typename Time>
class TickSchedule {
public:
    // The layout's timers, enabled from `now`; `per_second` clock units make a second.
    TickSchedule(const WindowLayout& layout, Time now, Time per_second) {
        for (std::size_t i = 0; i < layout.elements.size(); ++i) {
            const ElementLayout& e = layout.elements[i];
            if (e.kind != ElementKind::timer) continue;
            const Time interval = Time(e.interval_ms) * per_second / Time(1000);
            timers_.push_back({i, interval, now + interval});
        }
    }

    // Runs the ticks due by `now`; deadlines missed meanwhile merge into one tick.
    void run_due(Time now, EventSink& sink) {
        for (Timer& t : timers_) {
            if (t.next > now) continue;
            while (t.next <= now) t.next += t.interval;
            sink.tick(t.element);
        }
    }

    // The next deadline; empty without timers.
    std::optional<Time> next() const {
        std::optional<Time> next;
        for (const Timer& t : timers_)
            if (!next || t.next < *next) next = t.next;
        return next;
    }

private:
    struct Timer {
        std::size_t element;
        Time interval, next;
    };
    std::vector<Timer> timers_;
};

}  // namespace kestro::rt
