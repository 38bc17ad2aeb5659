/*
 * Reads the fields of one JSON object with type and range checks, turning each problem into a
 * RecipeError that names the context and field. The readers record each key they are asked for in
 * known_, present or not. RejectUnknown compares the object with that set, so it has to come after
 * all the reads.
 */
#include "soundgen/JsonFields.h"

#include <cmath>
#include <sstream>

#include "soundgen/RecipeError.h"

namespace soundgen {

namespace {

std::string FormatNumber(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// Cuts the quoted value to 40 characters so that a large array or object does not flood the
// message.
std::string Describe(const nlohmann::json& value) {
    std::string text = value.dump();
    return text.size() > 40 ? text.substr(0, 40) + "..." : text;
}

}  // namespace

// Only a reference to the object is kept, so the JSON must outlive this reader. "comment" is known
// from the start and so allowed in any object.
JsonFields::JsonFields(const nlohmann::json& object, std::string context)
    : object_(object), context_(std::move(context)) {
    if (!object_.is_object()) throw RecipeError(context_ + ": expected an object, got " + Describe(object_));
    known_.insert("comment");
}

// Does not mark the key as known, which is why callers that stop after this test insert it
// themselves.
bool JsonFields::Has(const std::string& key) const {
    return object_.contains(key);
}

const nlohmann::json* JsonFields::Find(const std::string& key) {
    known_.insert(key);
    auto it = object_.find(key);
    return it == object_.end() ? nullptr : &*it;
}

void JsonFields::Fail(const std::string& key, const std::string& problem) const {
    throw RecipeError(context_ + ": field '" + key + "' " + problem);
}

double JsonFields::CheckNumber(const std::string& key, const nlohmann::json& value, double min,
                               double max) const {
    const std::string range = "a number from " + FormatNumber(min) + " to " + FormatNumber(max);
    if (!value.is_number()) Fail(key, "must be " + range + ", got " + Describe(value));
    double v = value.get<double>();
    // Both ends of the range are allowed. The finite test is needed because NaN would pass both
    // comparisons.
    if (!std::isfinite(v) || v < min || v > max) Fail(key, "must be " + range + ", got " + FormatNumber(v));
    return v;
}

double JsonFields::Number(const std::string& key, double fallback, double min, double max) {
    const nlohmann::json* value = Find(key);
    return value ? CheckNumber(key, *value, min, max) : fallback;
}

double JsonFields::RequiredNumber(const std::string& key, double min, double max) {
    const nlohmann::json* value = Find(key);
    if (!value) Fail(key, "is missing");
    return CheckNumber(key, *value, min, max);
}

int JsonFields::Integer(const std::string& key, int fallback, int min, int max) {
    if (!Has(key)) {
        known_.insert(key);
        return fallback;
    }
    return RequiredInteger(key, min, max);
}

int JsonFields::RequiredInteger(const std::string& key, int min, int max) {
    const nlohmann::json* value = Find(key);
    if (!value) Fail(key, "is missing");
    const std::string range = "a whole number from " + std::to_string(min) + " to " + std::to_string(max);
    // A number written as 3.0 is refused too, since the JSON library stores it as floating point.
    if (!value->is_number_integer()) Fail(key, "must be " + range + ", got " + Describe(*value));
    // Checked at full width before narrowing, so a value too large for int is reported rather than
    // wrapped.
    long long v = value->get<long long>();
    if (v < min || v > max) Fail(key, "must be " + range + ", got " + std::to_string(v));
    return static_cast<int>(v);
}

std::string JsonFields::String(const std::string& key, const std::string& fallback) {
    const nlohmann::json* value = Find(key);
    if (!value) return fallback;
    if (!value->is_string()) Fail(key, "must be a string, got " + Describe(*value));
    return value->get<std::string>();
}

std::string JsonFields::RequiredString(const std::string& key) {
    if (!Has(key)) {
        known_.insert(key);
        Fail(key, "is missing");
    }
    return String(key, "");
}

std::string JsonFields::Choice(const std::string& key, const std::vector<std::string>& allowed,
                               const std::string& fallback) {
    // An empty fallback makes the field required. A non-empty one goes through the same list check
    // below, so it must itself be an allowed word.
    if (!Has(key) && fallback.empty()) {
        known_.insert(key);
        Fail(key, "is missing");
    }
    std::string word = String(key, fallback);
    for (const std::string& a : allowed)
        if (a == word) return word;
    std::string list;
    for (const std::string& a : allowed) list += (list.empty() ? "" : ", ") + a;
    Fail(key, "has unknown value '" + word + "' (expected one of: " + list + ")");
}

// A missing key gives an empty list, just like an empty array. A bad element is reported with its
// position, such as "name[2]" for the third.
std::vector<double> JsonFields::Numbers(const std::string& key, double min, double max) {
    const nlohmann::json* value = Find(key);
    if (!value) return {};
    if (!value->is_array()) Fail(key, "must be an array of numbers, got " + Describe(*value));
    std::vector<double> out;
    for (std::size_t i = 0; i < value->size(); ++i)
        out.push_back(CheckNumber(key + "[" + std::to_string(i) + "]", (*value)[i], min, max));
    return out;
}

void JsonFields::RejectUnknown() const {
    for (const auto& [key, value] : object_.items())
        if (!known_.contains(key)) throw RecipeError(context_ + ": unknown field '" + key + "'");
}

}  // namespace soundgen
