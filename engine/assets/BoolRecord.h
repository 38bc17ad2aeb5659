#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// A plain record of named booleans kept as one JSON object, for settings files that game code
// reads and writes without seeing JSON.
struct BoolRecord {
    enum class Status {
        Record,    // an object whose members named here are all booleans
        NoRecord,  // the text holds no value at all: empty, blank or `null`
        Invalid,   // not JSON, not an object, or a member that is not a boolean
    };
    Status status = Status::NoRecord;
    std::map<std::string, bool, std::less<>> values;  // the members found, by name

    bool ok() const { return status == Status::Record; }
    // The member's value, or `fallback` when the record lacks it.
    bool Get(std::string_view name, bool fallback) const;
};

// Parses `text` (UTF-8) as a record; members other than booleans make it Invalid.
BoolRecord ReadBoolRecord(std::string_view text);

// The members as a pretty-printed JSON object, one member per line, in the order given.
std::string WriteBoolRecord(const std::vector<std::pair<std::string, bool>>& members);

}  // namespace engine
