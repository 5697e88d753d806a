// SPDX-License-Identifier: MIT
#include "runtime/common/quoted.h"

namespace kestro::rt {

std::string quoted(std::string_view value) {
    static constexpr char kHex[] = "0123456789abcdef";
    const std::string_view shown = value.substr(0, kQuotedBytes);
    std::string out = "\"";
    for (const char c : shown) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte >= 0x20 && byte < 0x7f) {
            out += c;
        } else {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xf];
        }
    }
    out += '"';
    if (shown.size() < value.size()) out += "... (" + std::to_string(value.size()) + " bytes)";
    return out;
}

}  // namespace kestro::rt
