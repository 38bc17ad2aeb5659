/*
 * Gives the logical screen size from the first source available: the override, then the world's
 * screen model, then a fixed size when no world exists.
 */
#include "engine/ui/UiScreen.h"

#include "engine/platform/Platform.h"
#include "engine/scene/World.h"

namespace engine {

Vec2 UiScreen::Size(World& world) {
    if (override_) return *override_;
    const ScreenModel& s = world.platform().screen();
    return {static_cast<float>(s.width()), static_cast<float>(s.height())};
}

Vec2 UiScreen::Size() {
    if (override_) return *override_;
    if (World* w = World::CurrentOrNull()) return Size(*w);
    return {1280, 720};
}

}  // namespace engine
