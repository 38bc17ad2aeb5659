#pragma once

#include <optional>

#include "engine/core/Math.h"

namespace engine {

class World;

// The screen the toolkit lays out on, in logical pixels: the world's screen model (Screen::width
// and height) unless a backend whose logical resolution differs from it sets an override.
class UiScreen {
public:
    static Vec2 Size(World& world);
    // The current world's screen; 1280 x 720 without a world.
    static Vec2 Size();
    static void SetOverride(std::optional<Vec2> size) { override_ = size; }
    static std::optional<Vec2> override() { return override_; }

private:
    static inline std::optional<Vec2> override_;
};

}  // namespace engine
