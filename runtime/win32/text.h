// SPDX-License-Identifier: MIT
// Text between the program (UTF-8) and Windows (UTF-16), and the program's
// command-line text.
#pragma once

#include <string>
#include <string_view>

namespace kestro::win32 {

std::wstring utf16(std::string_view text);
std::string utf8(std::wstring_view text);

// What follows the program name on a command line: drops the name (quoted, or
// up to the first blank) and the blanks after it, as the C runtime does, and
// keeps the rest exactly, trailing blanks included.
std::wstring arguments_text(std::wstring_view command_line);

}  // namespace kestro::win32
