// SPDX-License-Identifier: MIT
// The X server a display name reaches, named as the X library resolves the
// display name when it connects: "HOST:N", so that every spelling of one
// server gives one name. HOST is lower-case, and empty for the local socket
// (no host, "unix", or the "unix/" protocol); a protocol prefix is dropped; N
// is the display number as the library reads it, leading zeros and its
// wrap-around at 32 bits included (":0310" and ":4294967606" reach ":310").
// Screens of one server share its name. Limits: a host reached under two
// names, or over TCP and the local socket, counts as two servers.
#pragma once

#include <optional>
#include <string>

namespace kestro::fltk {

// Empty for a name the library cannot read.
std::optional<std::string> x_server_name(const std::string& display);

}  // namespace kestro::fltk
