#pragma once

#include <map>
#include <string>
#include <string_view>

namespace engine {

// Named groups of named numbers kept as one JSON object of objects, for small save files
// (records, statistics) that game code reads and writes without seeing JSON.
struct NumberTable {
    using Group = std::map<std::string, double, std::less<>>;
    enum class Status {
        Table,    // an object whose members are objects of finite numbers
        NoTable,  // the text holds no value at all: empty, blank or `null`
        Invalid,  // anything else; `error` says what
    };
    Status status = Status::NoTable;
    std::string error;
    std::map<std::string, Group, std::less<>> groups;

    bool ok() const { return status == Status::Table; }
    // The number, or `fallback` when the group or the member is missing.
    double Get(std::string_view group, std::string_view name, double fallback) const;
};

NumberTable ReadNumberTable(std::string_view text);

// Pretty-printed, one member per line; whole numbers are written without a fraction so that
// counts and scores read as integers.
std::string WriteNumberTable(const NumberTable& table);

}  // namespace engine
