// SPDX-License-Identifier: MIT
#include "tests/e2e_linux/scenarios.h"

#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace kestro::e2e::scenarios {
namespace {

using Table = std::map<std::pair<std::string, std::string>, std::string>;

// Reads KESTRO_SCENARIOS once: empty lines and lines starting with '#' are skipped, and every
// other line must give three tab-separated fields, or the whole read throws naming that line. For
// example, "caps<TAB>look_seconds<TAB>5" becomes the key {caps, look_seconds} with the value "5".
// Anything after a third tab is not read.
Table read_table() {
    std::ifstream in(KESTRO_SCENARIOS);
    if (!in) throw std::runtime_error("cannot read " KESTRO_SCENARIOS);
    Table table;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string scenario, fact, value;
        if (!std::getline(fields, scenario, '\t') || !std::getline(fields, fact, '\t') ||
            !std::getline(fields, value, '\t'))
            throw std::runtime_error("not SCENARIO<TAB>FACT<TAB>VALUE: " + line);
        // A pair written twice keeps its later value.
        table[{scenario, fact}] = value;
    }
    return table;
}

std::runtime_error not_a(const char* kind, const std::string& scenario, const std::string& fact) {
    return std::runtime_error(scenario + " " + fact + " is not " + kind + ": " + text(scenario, fact));
}

}  // namespace

std::string text(const std::string& scenario, const std::string& fact) {
    // The function-local static fills the table on first use, so the namespace-scope constants in
    // other files that call this during static initialisation still find it filled, whatever order
    // those files are initialised in.
    static const Table table = read_table();
    const auto it = table.find({scenario, fact});
    if (it == table.end()) throw std::runtime_error("no fact " + fact + " of " + scenario + " in " KESTRO_SCENARIOS);
    return it->second;
}

int number(const std::string& scenario, const std::string& fact) {
    const std::string value = text(scenario, fact);
    std::size_t used = 0;
    // std::stoi throws by itself when there are no digits or the value overflows an int; `used`
    // catches trailing text, so "12x" stops at 2 of 3 characters and throws.
    const int n = std::stoi(value, &used);
    if (used != value.size()) throw not_a("a number", scenario, fact);
    return n;
}

Box box(const std::string& scenario, const std::string& fact) {
    std::istringstream in(text(scenario, fact));
    Box b;
    char c1 = 0, c2 = 0, c3 = 0;
    // A size such as "32x48" must end right after the height, or the value is read again from the
    // start.
    if (in >> b.w >> c1 >> b.h && c1 == 'x' && in.eof()) return b;   // a size
    in.clear();
    // clear() resets the fail and end flags left by the first attempt, and str() rewinds to the
    // start.
    in.str(text(scenario, fact));
    if (in >> b.x >> c1 >> b.y && c1 == ',') {
        if (in.eof()) return {b.x, b.y, 0, 0};   // a point
        // "10,20" ends after the point; "10,20,30,40" needs both further commas and nothing after.
        if (in >> c2 >> b.w >> c3 >> b.h && c2 == ',' && c3 == ',' && in.eof()) return b;
    }
    throw not_a("a box, a point or a size", scenario, fact);
}

std::vector<std::string> words(const std::string& scenario, const std::string& fact) {
    std::istringstream in(text(scenario, fact));
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

}  // namespace kestro::e2e::scenarios

namespace kestro::e2e {

// These read the table during static initialisation, so a missing or malformed fact throws before
// any test runs, and the program terminates.
const double kWindowCap = scenarios::number("caps", "window_seconds");
const double kLookCap = scenarios::number("caps", "look_seconds");
const double kEndCap = scenarios::number("caps", "end_seconds");

}  // namespace kestro::e2e
