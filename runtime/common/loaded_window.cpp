// SPDX-License-Identifier: MIT
#include "runtime/common/loaded_window.h"

namespace kestro::rt {

// sprites_ gets one slot per element, not per sprite, so a sprite's slot index is its element
// index, and the slots of other elements stay default Sprites.
LoadedWindow::LoadedWindow(EventLoop& loop, const WindowLayout& layout, EventSink& sink,
                           const PictureMaker& make_picture)
    : loop_(loop), layout_(layout), sink_(sink), sprites_(layout.elements.size()) {
    // The clock is read once, so timers with equal intervals start with the same deadline and stay
    // in step.
    const Counts now = loop_.now();
    for (std::size_t i = 0; i < layout_.elements.size(); ++i) {
        const ElementLayout& e = layout_.elements[i];
        if (e.kind == ElementKind::sprite) {
            Sprite& s = sprites_[i];
            s.set_picture(make_picture(e));
            s.set_left(e.left);
            s.set_top(e.top);
            s.set_visible(e.visible);
        } else if (e.kind == ElementKind::timer && e.interval_ms > 0) {
            // An interval of 0 leaves the timer off, as the program's platform has it.
            const Counts interval = Counts(e.interval_ms) * loop_.per_second() / 1000;
            // The first tick is due one interval after load. For example, with 1000000 counts a
            // second, 250 ms gives an interval of 250000 counts.
            timers_.push_back({i, interval, now + interval});
        }
    }
    // The window joins the loop only after every sprite and timer is set.
    loop_.attach(*this);
}

LoadedWindow::~LoadedWindow() { loop_.detach(*this); }

void LoadedWindow::run_due_ticks(Counts now) {
    for (Timer& t : timers_) {
        // A late timer jumps to its first deadline after `now`. For example, with interval 100,
        // next 100 and now 350, next becomes 400 and the timer ticks once.
        if (t.next > now) continue;
        while (t.next <= now) t.next += t.interval;
        sink_.tick(t.element);
    }
}

// The earliest deadline over all timers; empty when the layout had no enabled timer.
std::optional<Counts> LoadedWindow::next_tick() const {
    std::optional<Counts> next;
    for (const Timer& t : timers_)
        if (!next || t.next < *next) next = t.next;
    return next;
}

// The push button with the lowest non-negative tab index wins; a negative index keeps a button
// out, and on equal indexes the earlier element stays.
std::optional<std::size_t> LoadedWindow::default_button() const {
    std::optional<std::size_t> best;
    for (std::size_t i = 0; i < layout_.elements.size(); ++i) {
        const ElementLayout& e = layout_.elements[i];
        if (e.kind != ElementKind::push_button || e.tab_index < 0) continue;
        if (!best || e.tab_index < layout_.elements[*best].tab_index) best = i;
    }
    return best;
}

std::optional<std::size_t> LoadedWindow::container_of(std::size_t element) const {
    // at() throws std::out_of_range for an index past the layout; an empty container name means
    // the window itself.
    const std::string& name = layout_.elements.at(element).container;
    if (name.empty()) return std::nullopt;
    // The first frame whose label equals the name is taken.
    for (std::size_t i = 0; i < layout_.elements.size(); ++i)
        if (layout_.elements[i].kind == ElementKind::frame && layout_.elements[i].label() == name) return i;
    // A layout is part of the program, so a container that is not there is a fault of the build.
    program_fault("no frame " + name + " holds " + layout_.elements[element].label());
}

std::vector<std::size_t> LoadedWindow::sprite_elements() const {
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < layout_.elements.size(); ++i)
        if (layout_.elements[i].kind == ElementKind::sprite) order.push_back(i);
    return order;
}

Geometry LoadedWindow::laid_out_geometry(const Geometry& screen) const {
    // The screen passed in is used only for a maximized window.
    if (layout_.state == WindowState::maximized) return screen;
    return {layout_.left, layout_.top, layout_.width, layout_.height};
}

PixelRect LoadedWindow::device_area(const PixelRect& screen, int scale) const {
    if (layout_.state == WindowState::maximized) return screen;
    // The empty Geometry is never read here: the state is not maximized, so laid_out_geometry
    // returns the layout's rectangle.
    return scaled(to_pixels(laid_out_geometry({})), scale);
}

}  // namespace kestro::rt
