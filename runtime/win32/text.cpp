// SPDX-License-Identifier: MIT
#include "runtime/win32/text.h"

#include <windows.h>

namespace kestro::win32 {
namespace {

bool blank(wchar_t c) { return c == L' ' || c == L'\t'; }

}  // namespace

std::wstring utf16(std::string_view text) {
    if (text.empty()) return {};
    // The first call only measures the result in UTF-16 units, and the second fills a string of
    // exactly that length.
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring out(std::size_t(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), out.data(), n);
    return out;
}

std::string utf8(std::wstring_view text) {
    if (text.empty()) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(std::size_t(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::wstring arguments_text(std::wstring_view line) {
    std::size_t i = 0;
    // For `"C:\a b\k.scr" /s`, i stops just past the closing quote and the blanks are then
    // skipped, which leaves `/s`. A quote that never closes takes the whole line and leaves
    // nothing. Without a quote, the name ends at the first space or tab.
    if (!line.empty() && line[0] == L'"') {
        i = line.find(L'"', 1);
        i = i == std::wstring_view::npos ? line.size() : i + 1;
    } else {
        while (i < line.size() && !blank(line[i])) ++i;
    }
    while (i < line.size() && blank(line[i])) ++i;
    return std::wstring(line.substr(i));
}

}  // namespace kestro::win32
