/*
 * Converts between JSON text and a NumberTable. Reading reports malformed content through the
 * status instead of an exception, and keeps all groups or none: Invalid starts a new table,
 * dropping what was read so far. Get looks only at the groups, so a table that is missing or
 * invalid answers with the fallback.
 */
#include "engine/assets/NumberTable.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace engine {

namespace {

bool IsBlank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

NumberTable Invalid(std::string error) {
    NumberTable table;
    table.status = NumberTable::Status::Invalid;
    table.error = std::move(error);
    return table;
}

nlohmann::json NumberValue(double value) {
    // Below 2^53 every whole double is exact as an integer.
    constexpr double kExactLimit = 9007199254740992.0;
    // 3.0 becomes the integer 3, while 2.5 stays a double. The limit also keeps the cast within
    // int64_t; infinity fails it, and NaN already fails the first comparison.
    if (std::trunc(value) == value && std::fabs(value) < kExactLimit) return static_cast<int64_t>(value);
    return value;
}

}  // namespace

double NumberTable::Get(std::string_view group, std::string_view name, double fallback) const {
    auto g = groups.find(group);
    if (g == groups.end()) return fallback;
    auto it = g->second.find(name);
    return it == g->second.end() ? fallback : it->second;
}

NumberTable ReadNumberTable(std::string_view text) {
    if (IsBlank(text)) return {};
    nlohmann::json value;
    try {
        // Comments are not enabled in this call, unlike in ParseJsonText, so a file containing one
        // is Invalid.
        value = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        return Invalid(e.what());
    }
    if (value.is_null()) return {};
    if (!value.is_object()) return Invalid("the file does not hold an object");
    NumberTable table;
    for (const auto& [groupName, group] : value.items()) {
        if (!group.is_object()) return Invalid("\"" + groupName + "\" is not an object");
        NumberTable::Group& numbers = table.groups[groupName];
        for (const auto& [name, member] : group.items()) {
            // The type is tested first because get<double> throws on a non-number, and this loop
            // is outside the try block.
            if (!member.is_number() || !std::isfinite(member.get<double>()))
                return Invalid("\"" + groupName + "." + name + "\" is not a finite number");
            numbers.emplace(name, member.get<double>());
        }
    }
    table.status = NumberTable::Status::Table;
    return table;
}

std::string WriteNumberTable(const NumberTable& table) {
    // ordered_json keeps insertion order, which here is the sorted order of the maps.
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const auto& [groupName, group] : table.groups) {
        nlohmann::ordered_json members = nlohmann::ordered_json::object();
        for (const auto& [name, value] : group) members[name] = NumberValue(value);
        object[groupName] = std::move(members);
    }
    return object.dump(4) + "\n";
}

}  // namespace engine
