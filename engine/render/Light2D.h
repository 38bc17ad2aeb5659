#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class World;

enum class LightKind { Global, Point };

// A 2D light. The global light scales the brightness of the whole world (1 as drawn, below 1
// darker, above 1 brighter); point lights add a soft radial glow around their position.
class Light2D : public Component {
    ENGINE_COMPONENT(Light2D, Component)
public:
    static void Describe(TypeBuilder<Light2D>& t);

    LightKind kind = LightKind::Point;
    float intensity = 1;
    Color color{1, 1, 1, 1};
    float pointLightOuterRadius = 1;  // world units where the glow fades to nothing
    float pointLightInnerRadius = 0;  // world units of full intensity

    // Brightness of the world: the product of every active global light's intensity, 1 when there
    // is none. The colour is the product of their colours.
    static float GlobalIntensity(const World& world);
    static Color GlobalColor(const World& world);
};

}  // namespace engine
