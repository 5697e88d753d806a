// SPDX-License-Identifier: MIT
#include "runtime/web/host_lines.h"

#include "runtime/web/host_imports.h"

namespace kestro::web {

// Each character is added to line_ until a newline arrives, which hands the held line to the page
// without the newline and starts a new one. A last line with no newline stays held. An EOF
// argument is reported as success and stores nothing.
HostLines::int_type HostLines::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    if (ch == '\n') {
        kestro_host_trace_line(line_.data(), line_.size());
        line_.clear();
    } else {
        line_.push_back(ch);
    }
    return c;
}

std::streamsize HostLines::xsputn(const char* text, std::streamsize size) {
    // Each character goes through overflow, so bulk writes split lines exactly as single
    // characters do; every call reports all `size` characters as written.
    for (std::streamsize i = 0; i < size; ++i) overflow(traits_type::to_int_type(text[i]));
    return size;
}

}  // namespace kestro::web
