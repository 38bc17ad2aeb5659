/*
 * Folds the world's enabled global lights into one brightness and one colour, scanning the
 * components afresh on each call and caching nothing.
 */
#include "engine/render/Light2D.h"

#include "engine/scene/World.h"

namespace engine {

void Light2D::Describe(TypeBuilder<Light2D>& t) {
    t.Field("kind", &Light2D::kind)
        .Field("intensity", &Light2D::intensity)
        .Field("color", &Light2D::color)
        .Field("pointLightOuterRadius", &Light2D::pointLightOuterRadius)
        .Field("pointLightInnerRadius", &Light2D::pointLightInnerRadius);
}

float Light2D::GlobalIntensity(const World& world) {
    float k = 1;
    world.ForEachOfType(StaticType(), false, [&k](Component* c) {
        auto* l = static_cast<Light2D*>(c);
        // Global lights of 0.5 and 0.8 leave 0.4; one at 0 makes the product 0 whatever the others
        // hold.
        if (l->enabled() && l->kind == LightKind::Global) k *= l->intensity;
    });
    return k;
}

Color Light2D::GlobalColor(const World& world) {
    Color col{1, 1, 1, 1};
    world.ForEachOfType(StaticType(), false, [&col](Component* c) {
        auto* l = static_cast<Light2D*>(c);
        if (l->enabled() && l->kind == LightKind::Global) col = col * l->color;
    });
    return col;
}

}  // namespace engine
