// SPDX-License-Identifier: MIT
// A stream buffer that hands each finished line to the page, where the trace
// is collected as an array of lines.
#pragma once

#include <streambuf>
#include <string>

namespace kestro::web {

class HostLines final : public std::streambuf {
protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize size) override;

private:
    std::string line_;
};

}  // namespace kestro::web
