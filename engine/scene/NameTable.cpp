#include "engine/scene/NameTable.h"

namespace engine {

uint32_t NameTable::Intern(std::string_view text) {
    if (auto it = ids_.find(text); it != ids_.end()) return it->second;
    const auto id = static_cast<uint32_t>(texts_.size());
    auto [it, added] = ids_.emplace(std::string(text), id);
    texts_.push_back(&it->first);
    return id;
}

uint32_t NameTable::Find(std::string_view text) const {
    auto it = ids_.find(text);
    return it == ids_.end() ? kNone : it->second;
}

}  // namespace engine
