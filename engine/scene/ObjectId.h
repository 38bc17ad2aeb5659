#pragma once

#include <cstdint>

namespace engine {

// Slot and generation of a scene object, and the world it lives in; a destroyed object's id
// never names a live one again, in its world or in a later one.
struct ObjectId {
    uint32_t index = UINT32_MAX;
    uint32_t generation = 0;
    uint32_t world = 0;

    constexpr bool valid() const { return index != UINT32_MAX; }
    constexpr bool operator==(const ObjectId&) const = default;
};

}  // namespace engine
