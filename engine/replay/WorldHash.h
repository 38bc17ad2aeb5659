#pragma once

#include <cstdint>

namespace engine {

class World;

// A fingerprint of a world's state, equal for two runs only if they went the same way: the
// clock, the random generator's state, and for every live scene object (roots in creation
// order, children in sibling order) its name, tag, layer, active flag and local transform, with
// each component's type, enabled flag and plain designer fields (flags, numbers, enums, text,
// vectors and colours) read through the type registry.
uint64_t HashWorld(const World& world);

}  // namespace engine
