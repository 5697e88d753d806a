// SPDX-License-Identifier: MIT
// A value from outside (an option, a variable, a display name) as every
// message shows it: in double quotes, with each byte that is not printable
// ASCII written as \xHH (so no terminal control sequence reaches the screen),
// backslash and the quote written as \\ and \", and a long value cut to its
// first bytes, followed by how long it was.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kestro::rt {

// How many bytes of a value a message shows at most.
inline constexpr std::size_t kQuotedBytes = 80;

std::string quoted(std::string_view value);

// The shape `quoted` and a JSON string (recording.h) share: `text` between
// double quotes, '"' and '\' behind a backslash, every byte that `plain`
// refuses written by `escape`, and the rest as it is.
std::string quoted_with(std::string_view text, bool (*plain)(unsigned char byte),
                        void (*escape)(std::string& out, unsigned char byte));

}  // namespace kestro::rt
