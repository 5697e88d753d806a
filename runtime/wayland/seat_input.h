// SPDX-License-Identifier: MIT
// A seat's keyboard, pointer and touch screen, reported raw to the binding
// (runtime/common/input.h turns them into the program's handlers).
//
// - Keys: each press counts, and a held key repeats at the seat's own rate and
//   delay (wl_keyboard.repeat_info), as the X server repeats it, for the keys
//   the keymap says repeat (xkbcommon). Keys already down when the keyboard
//   comes to a surface are not presses.
// - The pointer: hidden over the binding's surfaces; a place is reported at
//   every enter and motion, in the compositor's layout (the surface's output's
//   corner added), in 1/256 pixel, so that one pointer on several outputs has
//   one place; buttons going down count. Scrolling is no click (nor is it on X11).
// - Touch: a finger going down is a click; a finger moving, a pointer move.
// - The keyboard focus: which of the binding's surfaces has it, if any.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "runtime/common/event_loop.h"
#include "runtime/common/input.h"

struct wl_seat;
struct wl_keyboard;
struct wl_pointer;
struct wl_touch;
struct wl_surface;
struct xkb_context;
struct xkb_keymap;

namespace kestro::wl {

// What the seats report to, and ask of, the binding.
class InputTarget {
public:
    // Whether the surface is one of the binding's (the seat may report others' after they are gone).
    virtual bool ours(const wl_surface* surface) const = 0;
    // The surface's corner in the compositor's layout, in pixels.
    virtual std::pair<int, int> origin(const wl_surface* surface) const = 0;
    virtual void input(const rt::Input& input) = 0;

protected:
    ~InputTarget() = default;
};

class Seat {
public:
    Seat(wl_seat* seat, std::uint32_t global);
    ~Seat();
    Seat(const Seat&) = delete;
    Seat& operator=(const Seat&) = delete;

    std::uint32_t global() const { return global_; }
    void set_target(InputTarget* target) { target_ = target; }
    // Whether one of the binding's surfaces has this seat's keyboard.
    bool has_keyboard_focus() const { return keyboard_focus_ != nullptr; }
    // A surface is going: the seat forgets it had it.
    void forget(const wl_surface* surface);

    // Key repeat, on the steady clock in nanoseconds: when the held key next
    // repeats (empty: no key repeats), and the repeats due by `now`.
    std::optional<rt::Counts> next_repeat() const { return next_repeat_; }
    void repeat_due(rt::Counts now);

private:
    void capabilities(std::uint32_t caps);
    void keymap(int fd, std::uint32_t size, std::uint32_t format);
    void key(std::uint32_t key, bool pressed);
    void pointer_at(const wl_surface* surface, std::int32_t fx, std::int32_t fy);
    friend struct SeatEvents;

    wl_seat* seat_;
    std::uint32_t global_;
    InputTarget* target_ = nullptr;
    wl_keyboard* keyboard_ = nullptr;
    wl_pointer* pointer_ = nullptr;
    wl_touch* touch_ = nullptr;
    const wl_surface* keyboard_focus_ = nullptr;
    const wl_surface* pointer_focus_ = nullptr;
    std::vector<std::pair<std::int32_t, const wl_surface*>> touches_;   // finger id, its surface
    xkb_context* xkb_ = nullptr;
    xkb_keymap* keymap_ = nullptr;
    // Repeat: per second (0: none) and the delay before the first, as the compositor says.
    std::int32_t repeat_rate_ = 25, repeat_delay_ms_ = 600;
    std::optional<std::uint32_t> repeating_;   // the key that repeats while held
    std::optional<rt::Counts> next_repeat_;
};

// The steady clock in nanoseconds, the binding's loop clock.
inline rt::Counts steady_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace kestro::wl
