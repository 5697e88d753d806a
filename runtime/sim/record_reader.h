// SPDX-License-Identifier: MIT
// Reads a recording (docs/recording.md) for a replay: its lines, each checked
// to be one JSON object whose first key is a kind of record, the header first
// and an end or a stop last. Values are read from a record only as a replay
// needs them; the lines themselves are compared as text.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kestro::sim {

// A value of a record: null, true/false, a number (kept as its text), a string, or an array.
struct JsonValue {
    struct Number {
        std::string text;
    };
    std::variant<std::nullptr_t, bool, Number, std::string, std::vector<JsonValue>> value;
};

struct Record {
    std::string kind;                          // the first key
    std::map<std::string, JsonValue> fields;   // every key, the first included

    const std::string* string(const std::string& key) const;
    std::optional<std::int64_t> integer(const std::string& key) const;
    std::optional<double> number(const std::string& key) const;
    std::optional<bool> boolean(const std::string& key) const;
    // An array of numbers, e.g. [left, top, width, height].
    std::optional<std::vector<double>> numbers(const std::string& key) const;
};

// One JSON object, alone on its line; nullopt when it is not.
std::optional<Record> parse_record(const std::string& line);

struct RecordedLine {
    std::size_t number;   // 1-based, in the file
    std::string text;
    Record record;
};

struct LoadedRecording {
    std::vector<RecordedLine> lines;   // those a replay compares: notes of the binding's are left out
    std::string error;                 // set when the file is not a whole recording
};

LoadedRecording load_recording(const std::string& path);

}  // namespace kestro::sim
