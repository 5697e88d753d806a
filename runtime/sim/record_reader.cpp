// SPDX-License-Identifier: MIT
#include "runtime/sim/record_reader.h"

#include <charconv>
#include <fstream>
#include <set>

#include "runtime/common/quoted.h"

namespace kestro::sim {
namespace {

// The kinds a recording holds; the binding's notes are read but not replayed.
const std::set<std::string> kReplayed = {"recording", "command-line", "other-copy", "screen-size", "clock",
                                         "random",    "load",         "geometry",   "show",        "event",
                                         "sprite",    "unload",       "end",        "stop"};
// Kinds in this set are parsed and checked like any record but then skipped, so they never reach a
// replay's list of lines.
const std::set<std::string> kNotes = {"scale"};

// A recursive-descent reader for exactly one JSON object per line. It skips no whitespace
// anywhere, so it accepts only the compact form a writer with no blanks produces.
class Parser {
public:
    explicit Parser(const std::string& text) : s_(text) {}

    // Any deviation gives nullopt: an empty object, a missing colon, a duplicate key, or trailing
    // text after the closing brace. The first key becomes the kind, so {"clock":5,"x":1} is a
    // record of kind "clock".
    std::optional<Record> object() {
        Record r;
        if (!take('{')) return std::nullopt;
        if (take('}')) return std::nullopt;   // a record has a kind
        do {
            auto key = string();
            if (!key || !take(':')) return std::nullopt;
            auto v = value(0);
            if (!v || r.fields.count(*key)) return std::nullopt;
            if (r.kind.empty()) r.kind = *key;
            r.fields.emplace(std::move(*key), std::move(*v));
        } while (take(','));
        // Checking that the position reached the end refuses a line with anything after the
        // object, even a blank or a carriage return.
        if (!take('}') || pos_ != s_.size()) return std::nullopt;
        return r;
    }

private:
    bool take(char c) {
        if (pos_ < s_.size() && s_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    std::optional<JsonValue> value(int depth) {
        // Depth grows only with arrays, since objects appear only at the top. An item inside nine
        // nested arrays has depth 9 and is refused.
        if (depth > 8 || pos_ >= s_.size()) return std::nullopt;
        const char c = s_[pos_];
        if (c == '"') {
            auto text = string();
            if (!text) return std::nullopt;
            return JsonValue{std::move(*text)};
        }
        if (c == '[') {
            ++pos_;
            std::vector<JsonValue> items;
            if (take(']')) return JsonValue{std::move(items)};
            do {
                auto item = value(depth + 1);
                if (!item) return std::nullopt;
                items.push_back(std::move(*item));
            } while (take(','));
            if (!take(']')) return std::nullopt;
            return JsonValue{std::move(items)};
        }
        // A literal is matched by prefix only. A following letter, as in "truex", is left in place
        // and fails at the caller's next ',' or closing bracket.
        for (const auto& [word, v] : {std::pair<const char*, JsonValue>{"true", {true}},
                                      {"false", {false}}, {"null", {nullptr}}}) {
            if (s_.compare(pos_, std::char_traits<char>::length(word), word) == 0) {
                pos_ += std::char_traits<char>::length(word);
                return v;
            }
        }
        return number();
    }

    std::optional<JsonValue> number() {
        const std::size_t start = pos_;
        double ignored;
        // The double is parsed only to find where the number ends. The text itself is kept, so
        // integer() can later read it exactly and text comparison stays byte for byte.
        const auto [end, ec] = std::from_chars(s_.data() + pos_, s_.data() + s_.size(), ignored);
        if (ec != std::errc() || s_[start] == '+') return std::nullopt;
        pos_ = std::size_t(end - s_.data());
        return JsonValue{JsonValue::Number{s_.substr(start, pos_ - start)}};
    }

    std::optional<std::string> string() {
        if (!take('"')) return std::nullopt;
        std::string out;
        while (pos_ < s_.size()) {
            const char c = s_[pos_++];
            if (c == '"') return out;
            if (static_cast<unsigned char>(c) < 0x20) return std::nullopt;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (pos_ >= s_.size()) return std::nullopt;
            const char e = s_[pos_++];
            if (e == '"' || e == '\\' || e == '/') {
                out += e;
            } else if (e == 'u' && pos_ + 4 <= s_.size()) {
                unsigned code = 0;
                const auto [end, ec] = std::from_chars(s_.data() + pos_, s_.data() + pos_ + 4, code, 16);
                // The writer escapes control characters only.
                if (ec != std::errc() || end != s_.data() + pos_ + 4 || code >= 0x20) return std::nullopt;
                out += char(code);
                pos_ += 4;
            } else {
                return std::nullopt;
            }
        }
        // Reached when the line ends before the closing quote.
        return std::nullopt;
    }

    // A reference, not a copy: the text must outlive the Parser, which parse_record's temporary
    // does.
    const std::string& s_;
    std::size_t pos_ = 0;
};

const JsonValue* field(const Record& r, const std::string& key) {
    const auto it = r.fields.find(key);
    return it == r.fields.end() ? nullptr : &it->second;
}

// The error code is not checked here, because the text already went through from_chars in number()
// without error.
std::optional<double> as_number(const JsonValue& v) {
    const auto* n = std::get_if<JsonValue::Number>(&v.value);
    if (!n) return std::nullopt;
    double out = 0;
    std::from_chars(n->text.data(), n->text.data() + n->text.size(), out);
    return out;
}

}  // namespace

const std::string* Record::string(const std::string& key) const {
    const JsonValue* v = field(*this, key);
    return v ? std::get_if<std::string>(&v->value) : nullptr;
}

// The whole text must read as a 64-bit integer. "12" gives 12, while "12.0", "1e3" or a value past
// the int64 range give nullopt.
std::optional<std::int64_t> Record::integer(const std::string& key) const {
    const JsonValue* v = field(*this, key);
    const auto* n = v ? std::get_if<JsonValue::Number>(&v->value) : nullptr;
    if (!n) return std::nullopt;
    std::int64_t out = 0;
    const auto [end, ec] = std::from_chars(n->text.data(), n->text.data() + n->text.size(), out);
    if (ec != std::errc() || end != n->text.data() + n->text.size()) return std::nullopt;
    return out;
}

std::optional<double> Record::number(const std::string& key) const {
    const JsonValue* v = field(*this, key);
    return v ? as_number(*v) : std::nullopt;
}

std::optional<bool> Record::boolean(const std::string& key) const {
    const JsonValue* v = field(*this, key);
    const bool* b = v ? std::get_if<bool>(&v->value) : nullptr;
    return b ? std::optional<bool>(*b) : std::nullopt;
}

// A single item that is not a number refuses the whole array; an empty array gives an empty
// vector.
std::optional<std::vector<double>> Record::numbers(const std::string& key) const {
    const JsonValue* v = field(*this, key);
    const auto* items = v ? std::get_if<std::vector<JsonValue>>(&v->value) : nullptr;
    if (!items) return std::nullopt;
    std::vector<double> out;
    for (const JsonValue& item : *items) {
        const auto n = as_number(item);
        if (!n) return std::nullopt;
        out.push_back(*n);
    }
    return out;
}

std::optional<Record> parse_record(const std::string& line) { return Parser(line).object(); }

LoadedRecording load_recording(const std::string& path) {
    LoadedRecording out;
    // Every failure clears any lines already kept, so a caller sees either whole lines or an
    // error, never both.
    const auto fail = [&](std::string why) {
        out.lines.clear();
        out.error = rt::quoted(path) + " " + why;
        return out;
    };
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail("cannot be read");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return fail("cannot be read");
    if (text.empty()) return fail("is empty: not a recording");
    // Because the text must end in a newline, every line is terminated and find below never
    // returns npos.
    if (text.back() != '\n') return fail("is cut off: its last line is not whole");

    std::size_t number = 0;
    // Two adjacent newlines give an empty line, which fails to parse and so fails the file.
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        std::string line = text.substr(start, end - start);
        start = end + 1;
        ++number;
        std::optional<Record> record = parse_record(line);
        if (!record) {
            if (number == 1) return fail("is not a recording: its first line is no record");
            return fail("is not a recording: line " + std::to_string(number) + " is no record");
        }
        // The header's value must read as the integer 1; "1.0" or a string is refused as another
        // version.
        if (number == 1 && (record->kind != "recording" || record->integer("recording") != 1))
            return fail("is not a recording of this version: its first line is no recording header");
        // A note is skipped but still counted, so the kept lines' numbers stay their positions in
        // the file.
        if (kNotes.count(record->kind)) continue;
        if (!kReplayed.count(record->kind))
            return fail("is not a recording: line " + std::to_string(number) + " is a record of no known kind");
        out.lines.push_back({number, std::move(line), std::move(*record)});
    }
    const std::string& last = out.lines.back().record.kind;
    if (last != "end" && last != "stop") return fail("is cut off: it ends without an end or a stop record");
    return out;
}

}  // namespace kestro::sim
