// SPDX-License-Identifier: MIT
#include "runtime/common/event_loop.h"

#include <algorithm>
#include <cmath>

#include "runtime/common/loaded_window.h"

namespace kestro::rt {

void EventLoop::detach(LoadedWindow& window) { std::erase(windows_, &window); }

// By index throughout: a handler may load a window, which adds to the list.
void EventLoop::dispatch() {
    host_.pump();
    const Counts now = host_.now();
    for (std::size_t i = 0; i < windows_.size(); ++i)
        if (windows_[i]->open()) windows_[i]->run_due_ticks(now + slack_);
    host_.draw();
}

bool EventLoop::settle() {
    const bool ran = resume_scripts();
    host_.arm(next_deadline());
    return !ran;
}

bool EventLoop::resume_scripts() {
    bool ran = false;
    for (std::size_t i = 0; i < windows_.size(); ++i)
        if (windows_[i]->open()) ran = windows_[i]->sink().resume_script(clock()) || ran;
    return ran;
}

std::optional<Counts> EventLoop::script_deadline(const LoadedWindow& window) const {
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
    for (const LoadedWindow* w : windows_) {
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
