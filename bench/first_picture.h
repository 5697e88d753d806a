// SPDX-License-Identifier: MIT
// When a client first draws a picture: the server time of the first drawing
// that puts anything but black on a black screen, watched with the DAMAGE
// extension on the root window from a connection of the bench's own and read
// back with XGetImage (nothing is injected into the client).
//
// Each drawing's area is read back as soon as its damage is reported, one
// row in every few (a picture is many rows high), a row at a time, so even
// a whole screen is read within a step's time. Where a row shows something,
// it was drawn by the latest drawing that touched it before the read (the
// server reports drawings in order, before it answers the read), or by the
// drawing being read. Times are the server's, in milliseconds, so they
// compare with server_ms().
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <cstdint>
#include <deque>
#include <optional>
#include <string>

namespace kestro::bench {

class FirstPicture {
public:
    // Makes the screen black and starts watching it.
    explicit FirstPicture(const std::string& display_name);
    ~FirstPicture();
    FirstPicture(const FirstPicture&) = delete;
    FirstPicture& operator=(const FirstPicture&) = delete;

    // The server's time now, in milliseconds (one round trip).
    std::int64_t server_ms();
    // The server time of the first drawing that showed something; empty if
    // none came within `seconds`.
    std::optional<std::int64_t> first_drawn_ms(double seconds);

private:
    struct Drawn {
        Time time;
        unsigned long serial;   // the last of our requests the server had handled
        XRectangle area;
    };
    // Takes the damage reports Xlib holds; with `block`, waits up to `ms` for one.
    void take_reports(bool block, int ms);
    // When what a read (request `serial`) of `read`'s area shows lit in `lit` was drawn.
    Time lit_at(const Drawn& read, const XRectangle& lit, unsigned long serial) const;

    Display* display_;
    Window root_, clock_window_;
    Damage damage_;
    int damage_event_ = 0;
    std::deque<Drawn> reported_;
};

}  // namespace kestro::bench
