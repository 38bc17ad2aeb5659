/*
 * Converts between JSON text and named booleans. Reading never throws on malformed JSON but
 * reports it through the status; writing goes through an ordered object and ends with a newline.
 */
#include "engine/assets/BoolRecord.h"

#include <nlohmann/json.hpp>

namespace engine {

namespace {

bool IsBlank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

}  // namespace

bool BoolRecord::Get(std::string_view name, bool fallback) const {
    auto it = values.find(name);
    return it == values.end() ? fallback : it->second;
}

BoolRecord ReadBoolRecord(std::string_view text) {
    BoolRecord record;
    // Blank text must be caught before parsing, which would call it malformed; the status stays
    // NoRecord.
    if (IsBlank(text)) return record;
    // The false turns parser exceptions off, so bad text comes back as a discarded value.
    nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
    if (value.is_discarded()) {
        record.status = BoolRecord::Status::Invalid;
        return record;
    }
    if (value.is_null()) return record;
    if (!value.is_object()) {
        record.status = BoolRecord::Status::Invalid;
        return record;
    }
    for (const auto& [name, member] : value.items()) {
        if (!member.is_boolean()) {
            // One bad member voids the record: {"a": true, "b": 1} leaves no values, so Get
            // returns its fallback for "a" too.
            record.values.clear();
            record.status = BoolRecord::Status::Invalid;
            return record;
        }
        record.values.emplace(name, member.get<bool>());
    }
    record.status = BoolRecord::Status::Record;
    return record;
}

std::string WriteBoolRecord(const std::vector<std::pair<std::string, bool>>& members) {
    // An ordered JSON object keeps the members in the caller's order.
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    // A repeated name keeps its first position and takes the last value.
    for (const auto& [name, value] : members) object[name] = value;
    return object.dump(4) + "\n";
}

}  // namespace engine
