// SPDX-License-Identifier: MIT
#include "runtime/common/quoted.h"

namespace kestro::rt {

// The quote and the backslash are escaped before `plain` is asked, so they are escaped even when
// `plain` accepts them. For example, a"b gives "a\"b".
std::string quoted_with(std::string_view text, bool (*plain)(unsigned char byte),
                        void (*escape)(std::string& out, unsigned char byte)) {
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (plain(byte)) {
            out += c;
        } else {
            escape(out, byte);
        }
    }
    return out + '"';
}

std::string quoted(std::string_view value) {
    // The cut may split a multi-byte character; its bytes are not printable ASCII, so they show as
    // \xHH anyway.
    const std::string_view shown = value.substr(0, kQuotedBytes);
    // Printable ASCII as it is, so no terminal control sequence reaches the screen.
    const auto printable = [](unsigned char byte) { return byte >= 0x20 && byte < 0x7f; };
    const auto hex = [](std::string& out, unsigned char byte) {
        static constexpr char kHex[] = "0123456789abcdef";
        out += "\\x";
        // The high nibble comes first, then the low one: byte 0x1b gives \x1b.
        out += kHex[byte >> 4];
        out += kHex[byte & 0xf];
    };
    std::string out = quoted_with(shown, printable, hex);
    // For example, a 100-byte value shows its first 80 bytes, then ... (100 bytes).
    if (shown.size() < value.size()) out += "... (" + std::to_string(value.size()) + " bytes)";
    return out;
}

}  // namespace kestro::rt
