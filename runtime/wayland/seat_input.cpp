// SPDX-License-Identifier: MIT
#include "runtime/wayland/seat_input.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>

namespace kestro::wl {

// The listeners: each event handed to its Seat.
struct SeatEvents {
    // `data` is always the Seat that this file registered with add_listener, so the cast undoes
    // that registration.
    static Seat& of(void* data) { return *static_cast<Seat*>(data); }

    static void capabilities(void* data, wl_seat*, std::uint32_t caps) { of(data).capabilities(caps); }
    static void name(void*, wl_seat*, const char*) {}

    // The fd passes to Seat::keymap, which closes it on every path.
    static void keymap(void* data, wl_keyboard*, std::uint32_t format, std::int32_t fd, std::uint32_t size) {
        of(data).keymap(fd, size, format);
    }
    // Focus is kept only for a surface the target claims, and none is kept while no target is set.
    // The array of keys already held is dropped, so those keys never become presses.
    static void key_enter(void* data, wl_keyboard*, std::uint32_t, wl_surface* surface, wl_array*) {
        Seat& s = of(data);
        s.keyboard_focus_ = s.target_ && s.target_->ours(surface) ? surface : nullptr;
    }
    // A leave ends any repeat, so a key held while focus moves away does not go on repeating.
    static void key_leave(void* data, wl_keyboard*, std::uint32_t, wl_surface*) {
        Seat& s = of(data);
        s.keyboard_focus_ = nullptr;
        s.repeating_.reset();
        s.next_repeat_.reset();
    }
    // Any state other than pressed is handled as a release; the serial and time are not needed.
    static void key(void* data, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t key, std::uint32_t state) {
        of(data).key(key, state == WL_KEYBOARD_KEY_STATE_PRESSED);
    }
    // Modifier state plays no part; a modifier key's own press still arrives through key.
    static void modifiers(void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                          std::uint32_t) {}
    // The rate is repeats per second and the delay is in milliseconds, stored as the compositor
    // sends them.
    static void repeat_info(void* data, wl_keyboard*, std::int32_t rate, std::int32_t delay) {
        Seat& s = of(data);
        s.repeat_rate_ = rate;
        s.repeat_delay_ms_ = delay;
        if (rate <= 0) {   // repeat switched off, a held key's too
            s.repeating_.reset();
            s.next_repeat_.reset();
        }
    }

    // A null cursor surface hides the pointer, and this must use the serial of this enter event.
    // The place is reported at once, so a pointer that enters without moving still has one.
    static void pointer_enter(void* data, wl_pointer* entered, std::uint32_t serial, wl_surface* surface,
                              wl_fixed_t x, wl_fixed_t y) {
        Seat& s = of(data);
        if (!s.target_ || !s.target_->ours(surface)) return;
        s.pointer_focus_ = surface;
        wl_pointer_set_cursor(entered, serial, nullptr, 0, 0);   // no pointer over the saver
        s.pointer_at(surface, x, y);
    }
    // Focus is cleared whichever surface is left, so motion is ignored until the next enter on one
    // of the binding's surfaces.
    static void pointer_leave(void* data, wl_pointer*, std::uint32_t, wl_surface*) { of(data).pointer_focus_ = nullptr; }
    static void motion(void* data, wl_pointer*, std::uint32_t, wl_fixed_t x, wl_fixed_t y) {
        Seat& s = of(data);
        if (s.pointer_focus_) s.pointer_at(s.pointer_focus_, x, y);
    }
    // Only presses reach the target; the button code, time and releases are dropped.
    static void button(void* data, wl_pointer*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t state) {
        Seat& s = of(data);
        if (s.pointer_focus_ && state == WL_POINTER_BUTTON_STATE_PRESSED)
            s.target_->input(rt::Input(rt::InputKind::button_down));
    }
    // Every scroll event is dropped, so scrolling neither clicks nor moves the reported place.
    static void axis(void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {}
    static void frame(void*, wl_pointer*) {}
    static void axis_source(void*, wl_pointer*, std::uint32_t) {}
    static void axis_stop(void*, wl_pointer*, std::uint32_t, std::uint32_t) {}
    static void axis_discrete(void*, wl_pointer*, std::uint32_t, std::int32_t) {}
    static void axis_value120(void*, wl_pointer*, std::uint32_t, std::int32_t) {}

    // The finger is recorded with its surface, because later motion events name only the finger
    // id.
    static void touch_down(void* data, wl_touch*, std::uint32_t, std::uint32_t, wl_surface* surface, std::int32_t id,
                           wl_fixed_t x, wl_fixed_t y) {
        Seat& s = of(data);
        if (!s.target_ || !s.target_->ours(surface)) return;
        // Every accepted touch-down both reports the place and counts as a click.
        s.touches_.emplace_back(id, surface);
        s.pointer_at(surface, x, y);   // where the finger is; a move only if the pointer was elsewhere
        s.target_->input(rt::Input(rt::InputKind::button_down));
    }
    // An id that was never recorded, such as a finger that went down on another client's surface,
    // removes nothing.
    static void touch_up(void* data, wl_touch*, std::uint32_t, std::uint32_t, std::int32_t id) {
        std::erase_if(of(data).touches_, [id](const auto& t) { return t.first == id; });
    }
    // Touch coordinates are surface-local fixed point like the pointer's, so they go through the
    // same conversion using the surface recorded at touch-down.
    static void touch_motion(void* data, wl_touch*, std::uint32_t, std::int32_t id, wl_fixed_t x, wl_fixed_t y) {
        Seat& s = of(data);
        for (const auto& [finger, surface] : s.touches_)
            if (finger == id) s.pointer_at(surface, x, y);
    }
    static void touch_frame(void*, wl_touch*) {}
    // After a cancel, the compositor sends no more events for these fingers, so all of them are
    // forgotten.
    static void touch_cancel(void* data, wl_touch*) { of(data).touches_.clear(); }
    static void touch_shape(void*, wl_touch*, std::int32_t, wl_fixed_t, wl_fixed_t) {}
    static void touch_orientation(void*, wl_touch*, std::int32_t, wl_fixed_t) {}

    // The aggregate initialisers fill each listener in the protocol's event order, so a handler's
    // position here decides which event it receives.
    static constexpr wl_seat_listener seat{capabilities, name};
    static constexpr wl_keyboard_listener keyboard{keymap, key_enter, key_leave, key, modifiers, repeat_info};
    static constexpr wl_pointer_listener pointer{pointer_enter, pointer_leave, motion, button, axis,
                                                 frame, axis_source, axis_stop, axis_discrete, axis_value120};
    static constexpr wl_touch_listener touch{touch_down, touch_up, touch_motion, touch_frame, touch_cancel,
                                             touch_shape, touch_orientation};
};

// The xkb context may be null; keymap checks for this, and then no keymap is built and every key
// repeats. Devices are created only once the capabilities event arrives.
Seat::Seat(wl_seat* seat, std::uint32_t global)
    : seat_(seat), global_(global), xkb_(xkb_context_new(XKB_CONTEXT_NO_FLAGS)) {
    wl_seat_add_listener(seat_, &SeatEvents::seat, this);
}

// Devices are destroyed before the seat they came from, and the keymap before its context.
Seat::~Seat() {
    if (keyboard_) wl_keyboard_destroy(keyboard_);
    if (pointer_) wl_pointer_destroy(pointer_);
    if (touch_) wl_touch_destroy(touch_);
    wl_seat_destroy(seat_);
    if (keymap_) xkb_keymap_unref(keymap_);
    if (xkb_) xkb_context_unref(xkb_);
}

// A device may come or go at any time (a virtual keyboard made for a remote session).
void Seat::capabilities(std::uint32_t caps) {
    // Each device is created when its capability appears and destroyed when it goes, together with
    // any state that refers to it.
    const bool keyboard = caps & WL_SEAT_CAPABILITY_KEYBOARD, pointer = caps & WL_SEAT_CAPABILITY_POINTER,
               touch = caps & WL_SEAT_CAPABILITY_TOUCH;
    if (keyboard && !keyboard_) {
        keyboard_ = wl_seat_get_keyboard(seat_);
        wl_keyboard_add_listener(keyboard_, &SeatEvents::keyboard, this);
    } else if (!keyboard && keyboard_) {
        wl_keyboard_destroy(keyboard_);
        keyboard_ = nullptr;
        // A destroyed keyboard delivers no leave event, so its focus and repeat are cleared here.
        keyboard_focus_ = nullptr;
        repeating_.reset();
        next_repeat_.reset();
    }
    if (pointer && !pointer_) {
        pointer_ = wl_seat_get_pointer(seat_);
        wl_pointer_add_listener(pointer_, &SeatEvents::pointer, this);
    } else if (!pointer && pointer_) {
        wl_pointer_destroy(pointer_);
        pointer_ = nullptr;
        pointer_focus_ = nullptr;
    }
    if (touch && !touch_) {
        touch_ = wl_seat_get_touch(seat_);
        wl_touch_add_listener(touch_, &SeatEvents::touch, this);
    } else if (!touch && touch_) {
        wl_touch_destroy(touch_);
        touch_ = nullptr;
        touches_.clear();
    }
}

// Only to know which keys repeat; without a keymap every key does.
void Seat::keymap(int fd, std::uint32_t size, std::uint32_t format) {
    // The old keymap is dropped first, so a keymap that fails to load leaves none, and then every
    // key repeats.
    if (keymap_) xkb_keymap_unref(keymap_);
    keymap_ = nullptr;
    if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && xkb_ && size > 0) {
        void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (text != MAP_FAILED) {
            // The size counts the string's terminating NUL, which the length argument excludes: a
            // 40000-byte keymap passes 39999 bytes of text.
            keymap_ = xkb_keymap_new_from_buffer(xkb_, static_cast<const char*>(text), size - 1,
                                                 XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
            munmap(text, size);
        }
    }
    close(fd);
}

void Seat::key(std::uint32_t key, bool pressed) {
    if (!keyboard_focus_) return;
    if (!pressed) {
        if (repeating_ == key) {
            repeating_.reset();
            next_repeat_.reset();
        }
        return;
    }
    // Evdev codes are the keymap's less 8.
    const bool repeats = !keymap_ || xkb_keymap_key_repeats(keymap_, key + 8);
    // A new press takes over the repeat from any key already held. With the default 600 ms delay,
    // the first repeat is due 600,000,000 ns after the press.
    if (repeats && repeat_rate_ > 0) {
        repeating_ = key;
        next_repeat_ = steady_ns() + rt::Counts(repeat_delay_ms_) * 1'000'000;
    } else {
        repeating_.reset();
        next_repeat_.reset();
    }
    // The press is reported whether or not the key repeats.
    target_->input(rt::Input(rt::InputKind::key_down));
}

// Repeats missed while the program was busy merge into one, as missed ticks do.
void Seat::repeat_due(rt::Counts now) {
    if (!next_repeat_ || *next_repeat_ > now) return;
    // next_repeat_ is set only while repeat_rate_ is above zero, so this division never divides by
    // zero. At 25 per second, the interval is 40,000,000 ns.
    const rt::Counts interval = 1'000'000'000 / repeat_rate_;
    while (*next_repeat_ <= now) *next_repeat_ += interval;
    target_->input(rt::Input(rt::InputKind::key_down));
}

// wl_fixed_t carries 1/256 pixel units, so the surface's origin in pixels is scaled by 256 before
// adding. An origin x of 1920 with fx of 2688 (10.5 px) gives 494208.
void Seat::pointer_at(const wl_surface* surface, std::int32_t fx, std::int32_t fy) {
    const auto [x, y] = target_->origin(surface);
    target_->input(rt::Input(rt::InputKind::pointer_at, x * 256 + fx, y * 256 + fy));
}

// All three kinds of reference are cleared, so no later event or repeat points at a destroyed
// surface.
void Seat::forget(const wl_surface* surface) {
    if (keyboard_focus_ == surface) {
        keyboard_focus_ = nullptr;
        repeating_.reset();
        next_repeat_.reset();
    }
    if (pointer_focus_ == surface) pointer_focus_ = nullptr;
    std::erase_if(touches_, [surface](const auto& t) { return t.second == surface; });
}

}  // namespace kestro::wl
