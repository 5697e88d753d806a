// SPDX-License-Identifier: MIT
// The program's command line, from the arguments a front end was given after
// the program's name: joined by single blanks, the one string Windows hands a
// screen saver, which the program compares whole (startup/).
#pragma once

#include <cstddef>
#include <span>
#include <string>

namespace kestro::rt {

inline std::string joined_arguments(std::span<const std::string> args) {
    std::string line;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i > 0) line += ' ';   // an empty argument still counts: "/s" and "" make "/s "
        line += args[i];
    }
    return line;
}

}  // namespace kestro::rt
