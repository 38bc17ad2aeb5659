#pragma once

#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace soundgen {

// Typed, range-checked access to one recipe object. Every key read is remembered so that a
// misspelt key is reported instead of silently falling back to its default.
class JsonFields {
public:
    JsonFields(const nlohmann::json& object, std::string context);

    bool Has(const std::string& key) const;
    // Returns nullptr when absent; marks the key as known either way.
    const nlohmann::json* Find(const std::string& key);

    double Number(const std::string& key, double fallback, double min, double max);
    double RequiredNumber(const std::string& key, double min, double max);
    int Integer(const std::string& key, int fallback, int min, int max);
    int RequiredInteger(const std::string& key, int min, int max);
    std::string String(const std::string& key, const std::string& fallback);
    std::string RequiredString(const std::string& key);
    // One of the listed words; the error lists them all.
    std::string Choice(const std::string& key, const std::vector<std::string>& allowed,
                       const std::string& fallback);
    std::vector<double> Numbers(const std::string& key, double min, double max);

    // Throws if the object holds a key nobody asked for.
    void RejectUnknown() const;

    [[noreturn]] void Fail(const std::string& key, const std::string& problem) const;
    const std::string& Context() const { return context_; }

private:
    double CheckNumber(const std::string& key, const nlohmann::json& value, double min, double max) const;

    const nlohmann::json& object_;
    std::string context_;
    std::set<std::string> known_;
};

}  // namespace soundgen
