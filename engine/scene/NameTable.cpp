/*
 * Gives each distinct text a dense id, trying a small ring of recent results before the hash map.
 */
#include "engine/scene/NameTable.h"

namespace engine {

uint32_t NameTable::Intern(std::string_view text) {
    for (uint32_t id : recent_)
        if (id != kNone && *texts_[id] == text) return id;
    uint32_t id;
    if (auto it = ids_.find(text); it != ids_.end()) {
        id = it->second;
    } else {
        // The id is the index that the push below fills: the first text gets 0, the second 1.
        id = static_cast<uint32_t>(texts_.size());
        auto [added, _] = ids_.emplace(std::string(text), id);
        texts_.push_back(&added->first);
    }
    recent_[nextRecent_] = id;
    nextRecent_ = (nextRecent_ + 1) % kRecent;
    return id;
}

uint32_t NameTable::Find(std::string_view text) const {
    auto it = ids_.find(text);
    return it == ids_.end() ? kNone : it->second;
}

}  // namespace engine
