// SPDX-License-Identifier: MIT
#include "runtime/common/sim_options.h"

#include <charconv>
#include <span>

#include "runtime/common/command_line.h"
#include "runtime/common/names.h"
#include "runtime/common/quoted.h"

namespace kestro::sim {
namespace {

constexpr int kMaxPixels = 100000;
// A day of virtual time writes about a gigabyte of trace; more is a slip.
constexpr std::int64_t kMaxSeconds = 24 * 3600;

// Accepts only text that from_chars reads to its very end, so "12px" and "" are rejected. A
// negative or zero value, or one above kMaxPixels, is rejected too.
std::optional<int> parse_pixels(std::string_view text) {
    int v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < 1 || v > kMaxPixels) return std::nullopt;
    return v;
}

// Builds the comma-separated list of the names of rt::kInputKinds for the --at error message.
std::string event_names() {
    std::string names;
    for (EventKind k : rt::kInputKinds) names += (names.empty() ? "" : ", ") + std::string(rt::event_name(k));
    return names;
}

}  // namespace

// Splits at the first dot. For "12.5" whole is "12" and frac is "5"; ".5" reads as 500000 µs. A
// second dot or a sign fails the digit check.
std::optional<std::int64_t> parse_seconds(const std::string& text) {
    const auto dot = text.find('.');
    const std::string whole = text.substr(0, dot);
    const std::string frac = dot == std::string::npos ? "" : text.substr(dot + 1);
    if (whole.empty() && frac.empty()) return std::nullopt;
    // More than six fraction digits would be finer than a microsecond, and "12." has a dot with
    // nothing after it, so both are rejected.
    if (frac.size() > 6 || (dot != std::string::npos && frac.empty())) return std::nullopt;
    for (char c : whole + frac)
        if (c < '0' || c > '9') return std::nullopt;
    // Nine digits keeps stoll and the multiplication below well inside int64; the one-day limit is
    // checked afterwards.
    if (whole.size() > 9) return std::nullopt;
    const std::int64_t s = whole.empty() ? 0 : std::stoll(whole);
    std::string micro = frac;
    // Pads the fraction to six digits, so "12.5" gives 12 * 1000000 + 500000 = 12500000.
    micro.append(6 - micro.size(), '0');
    const std::int64_t us = s * 1'000'000 + std::stoll(micro);
    // The limit is inclusive: "86400" passes and "86400.000001" fails.
    if (us > kMaxSeconds * 1'000'000) return std::nullopt;
    return us;
}

// Options are read until the first argument not starting with "--", or until just past "--". A
// repeated option keeps its last value, except --at, which appends. On an error, out is returned
// with the options read so far.
ParsedOptions parse_options(const std::vector<std::string>& args) {
    ParsedOptions out;
    auto fail = [&out](std::string message) {
        out.error = std::move(message);
        return out;
    };
    std::size_t i = 0;
    // Moves the shared index i onto the value, so the loop's ++i lands on the next option. A
    // missing value sets the error here, and the caller just returns out.
    auto value = [&](const std::string& option) -> std::optional<std::string> {
        if (i + 1 >= args.size()) {
            out.error = option + " needs a value";
            return std::nullopt;
        }
        return args[++i];
    };
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--") {
            // Steps past "--" itself, because the break skips the loop's own ++i.
            ++i;
            break;
        }
        if (!a.starts_with("--")) break;
        if (a == "--other-copy") {
            out.options.other_copy = true;
        } else if (a == "--screen") {
            auto v = value(a);
            if (!v) return out;
            // Splits at the first 'x'. In "1024x768x2" the height part "768x2" fails to parse, and
            // "x768" fails on its empty width.
            const auto x = v->find('x');
            auto w = x == std::string::npos ? std::nullopt : parse_pixels(std::string_view(*v).substr(0, x));
            auto h = x == std::string::npos ? std::nullopt : parse_pixels(std::string_view(*v).substr(x + 1));
            if (!w || !h) return fail("--screen wants WxH in pixels, e.g. 1024x768");
            out.options.width_px = *w;
            out.options.height_px = *h;
        } else if (a == "--seconds") {
            auto v = value(a);
            if (!v) return out;
            auto us = parse_seconds(*v);
            if (!us) return fail("--seconds wants a number of seconds up to 86400 (a day), e.g. 90 or 12.5");
            out.options.limit_us = *us;
        } else if (a == "--at") {
            auto v = value(a);
            if (!v) return out;
            // Splits at the first colon into a time and an event name. A missing colon, a bad time
            // or an unknown name all give the same error.
            const auto colon = v->find(':');
            auto us = colon == std::string::npos ? std::nullopt : parse_seconds(v->substr(0, colon));
            auto kind = colon == std::string::npos ? std::nullopt : rt::event_named(v->substr(colon + 1));
            if (!us || !kind)
                return fail("--at wants T:EVENT, EVENT one of " + event_names());
            // Events are kept in the order given, not sorted here.
            out.options.events.push_back({*us, *kind});
        } else {
            return fail("unknown option " + rt::quoted(a));
        }
    }
    // The program's command line is the arguments from i on. It is empty when the options used up
    // every argument.
    out.options.command_line = rt::joined_arguments(std::span(args).subspan(i));
    return out;
}

}  // namespace kestro::sim
