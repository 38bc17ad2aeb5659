/*
 * Implements World's platform() accessor by asking the world for its Platform system.
 */
#include "engine/platform/Platform.h"

#include "engine/scene/World.h"

namespace engine {

Platform& World::platform() {
    return System<Platform>();
}

}  // namespace engine
