// SPDX-License-Identifier: MIT
#include "runtime/common/trace.h"

#include <charconv>
#include <ostream>

namespace kestro::sim {
namespace {

// Gives the value in decimal, or the JSON literal null when it is absent.
template <typename T>
std::string or_null(const std::optional<T>& v) {
    return v ? std::to_string(*v) : "null";
}

}  // namespace

std::string format_seconds(std::int64_t us) {
    // Built front to back only: prepending the sign to a temporary made g++ 12
    // see an overlapping copy that cannot happen (-Wrestrict in Release).
    const std::uint64_t magnitude = us < 0 ? 0 - static_cast<std::uint64_t>(us) : static_cast<std::uint64_t>(us);
    std::string s = us < 0 ? "-" : "";
    s += std::to_string(magnitude / 1'000'000);
    std::uint64_t frac = magnitude % 1'000'000;
    if (frac == 0) return s;
    s += '.';
    // Writes fraction digits from tenths down and stops once the remainder is zero, dropping
    // trailing zeros: 10001 µs gives "0.010001", 1500000 gives "1.5", -250000 gives "-0.25".
    for (std::uint64_t unit = 100'000; frac != 0; unit /= 10) {
        s += static_cast<char>('0' + frac / unit);
        frac %= unit;
    }
    return s;
}

std::string format_twips(rt::Twips value) {
    char buf[64];
    // Fixed format never writes an exponent.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    std::string s(buf, end);
    // Negative zero would print as "-0"; it is written as "0".
    if (s == "-0") s = "0";
    return s;
}

bool Trace::failed() const { return !out_; }

// Opens a record with its time and a comma. Each caller then appends its own fields and the
// closing "}\n".
void Trace::begin(std::int64_t t_us) { out_ << "{\"t\":" << format_seconds(t_us) << ","; }

void Trace::show(std::int64_t t_us, const rt::LoadedWindow& window) {
    const rt::Geometry g = window.geometry();
    begin(t_us);
    out_ << "\"show\":\"" << window.layout().name << "\",\"left\":" << format_twips(g.left)
         << ",\"top\":" << format_twips(g.top) << ",\"width\":" << format_twips(g.width)
         << ",\"height\":" << format_twips(g.height) << "}\n";
}

void Trace::event(std::int64_t t_us, const char* name) {
    begin(t_us);
    out_ << "\"event\":\"" << name << "\"}\n";
}

void Trace::end(std::int64_t t_us, const char* cause) {
    begin(t_us);
    out_ << "\"end\":\"" << cause << "\"}\n";
    // Flushes so the final record reaches the stream even though nothing follows it.
    out_.flush();
}

void Trace::state(std::int64_t t_us, rt::LoadedWindow& window, bool force) {
    const rt::TracedState vars = window.sink().traced_state();
    if (!vars.stage || !vars.banner) return;   // a window without a stage is not traced
    const rt::Sprite& s = window.sprite(*vars.stage);
    const rt::Sprite& b = window.sprite(*vars.banner);
    // A hidden banner's position is zeroed, so moving a hidden banner writes no record. The
    // picture is compared by address.
    const Shown now{s.left(), s.top(), s.width(), s.height(), s.picture().get(),
                    b.visible(), b.visible() ? b.left() : 0, b.visible() ? b.top() : 0};
    // The first call always writes, since last_ starts empty.
    if (!force && last_ == now) return;
    last_ = now;

    begin(t_us);
    out_ << "\"mode\":" << or_null(vars.mode) << ",\"frame\":" << or_null(vars.frame) << ",\"stage\":["
         << format_twips(s.left()) << "," << format_twips(s.top()) << "," << format_twips(s.width())
         << "," << format_twips(s.height()) << "],\"picture\":\""
         << (s.picture() ? s.picture()->origin() : "") << "\",\"banner\":";
    if (b.visible())
        out_ << "[" << format_twips(b.left()) << "," << format_twips(b.top()) << "]";
    else
        out_ << "null";
    out_ << "}\n";
}

}  // namespace kestro::sim
