# SPDX-License-Identifier: MIT
# Writes OUTPUT: a C++ source holding every file of ASSET_DIR listed in ASSETS
# (paths relative to ASSET_DIR, separated by '|'), with the lookup functions of
# runtime/common/assets.h. Run in script mode at build time.
string(REPLACE "|" ";" files "${ASSETS}")
set(body "")
set(table "")
set(n 0)
foreach(rel IN LISTS files)
  file(READ "${ASSET_DIR}/${rel}" hex HEX)
  string(LENGTH "${hex}" len)
  math(EXPR size "${len} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," hex "${hex}")
  string(APPEND body "alignas(4) const std::uint8_t a${n}[] = {${hex}};\n")
  string(APPEND table "    {\"${rel}\", {a${n}, ${size}}},\n")
  math(EXPR n "${n} + 1")
endforeach()
file(WRITE "${OUTPUT}.tmp" "// Generated from assets/ by cmake/embed_assets.cmake; do not edit.
#include <algorithm>
#include <iterator>
#include <utility>
#include \"runtime/common/assets.h\"
namespace kestro::rt {
namespace {
${body}
const std::pair<std::string_view, std::span<const std::uint8_t>> table[] = {
${table}};
}  // namespace
std::span<const std::uint8_t> asset_bytes(std::string_view name) {
    for (const auto& [n, bytes] : table)
        if (n == name) return bytes;
    return {};
}
std::vector<std::string_view> asset_names() {
    std::vector<std::string_view> names;
    for (const auto& entry : table) names.push_back(entry.first);
    return names;
}
}  // namespace kestro::rt
")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
