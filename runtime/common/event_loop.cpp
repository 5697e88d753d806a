// SPDX-License-Identifier: MIT
#include "runtime/common/event_loop.h"

#include <algorithm>
#include <cmath>

namespace kestro::rt {

void EventLoop::detach(LoopWindow& window) { std::erase(windows_, &window); }

// By index throughout: a handler may load a window, which adds to the list.
void EventLoop::dispatch() {
    host_.pump();
    const Counts now = read_clock();
    for (std::size_t i = 0; i < windows_.size(); ++i)
        if (windows_[i]->open()) windows_[i]->run_due_ticks(now + slack_);
    host_.handled();
}

// The deadline is armed before drawing: a binding whose timer runs from the
// moment it is armed (win32) then counts the drawing towards the wait.
void EventLoop::finish_pass() {
    for (std::size_t i = 0; i < windows_.size(); ++i)
        if (windows_[i]->open()) windows_[i]->sink().resume_script(clock());
    host_.arm(next_deadline());
    host_.draw();
}

std::optional<Counts> EventLoop::script_deadline(const LoopWindow& window) const {
    const std::optional<PacedWait> wait = window.sink().script_wait();
    if (!wait) return std::nullopt;
    // The wait ends at the first reading past start + seconds, judged as the
    // script judges it (on seconds in double), so look from just before.
    Counts c = std::max(host_.now(), Counts(std::floor((wait->start + wait->seconds) * double(per_second_))) - 1);
    while (!wait->over(seconds(c))) ++c;
    return c;
}

std::optional<Counts> EventLoop::next_deadline() const {
    std::optional<Counts> tick, wait_end;
    const auto earliest = [](std::optional<Counts>& next, std::optional<Counts> t) {
        if (t && (!next || *t < *next)) next = t;
    };
    for (const LoopWindow* w : windows_) {
        if (!w->open()) continue;
        earliest(tick, w->next_tick());
        earliest(wait_end, script_deadline(*w));
    }
    // A tick is served early by the wake-up at a wait's end just before it
    // (dispatch runs the ticks due within the slack), and late by one just after.
    if (tick && wait_end && *wait_end <= *tick + slack_) return wait_end;
    return tick ? tick : wait_end;
}

}  // namespace kestro::rt
