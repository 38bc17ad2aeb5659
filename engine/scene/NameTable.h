#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

// Small ids for the tags and names of scene objects: the world's indexes by tag and by name are
// arrays indexed by them, so creating and destroying an object never hashes a string to update
// them. An id, once given, names its text for the table's lifetime.
class NameTable {
public:
    static constexpr uint32_t kNone = UINT32_MAX;

    uint32_t Intern(std::string_view text);
    uint32_t Find(std::string_view text) const;  // kNone when never interned
    const std::string& Text(uint32_t id) const { return *texts_[id]; }
    size_t size() const { return texts_.size(); }

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, uint32_t, Hash, std::equal_to<>> ids_;
    std::vector<const std::string*> texts_;  // the map's keys, which never move
    // The last few texts interned: a template builds the same name and tag again and again, and
    // comparing a few short strings is cheaper than hashing one.
    static constexpr size_t kRecent = 4;
    uint32_t recent_[kRecent] = {kNone, kNone, kNone, kNone};
    size_t nextRecent_ = 0;
};

}  // namespace engine
