#include "Script/DestroyOutOfBounds.h"

#include <array>

#include "engine/scene/World.h"

void DestroyOutOfBounds::Describe(engine::TypeBuilder<DestroyOutOfBounds>& t) {
    t.Field("boundaryX", &DestroyOutOfBounds::boundaryX);
    t.Field("boundaryY", &DestroyOutOfBounds::boundaryY);
}

void DestroyOutOfBounds::OnTick() {
    static constexpr std::array<std::string_view, 3> kTags = {"Bullet", "Penetrating-Bullet",
                                                              "Custom-Bullet"};
    engine::World& world = sceneObject().world();
    // Destruction waits for the end of the frame, so walking the tag's own list is safe and
    // spares a copy of it every frame.
    for (std::string_view tag : kTags) {
        for (engine::SceneObject* g : world.AllWithTag(tag)) {
            if (!g->activeInHierarchy()) continue;
            engine::Vec3 p = g->transform().position();
            if (p.x > boundaryX || p.x < -boundaryX) engine::Destroy(g);
            if (p.y > boundaryY || p.y < -boundaryY) engine::Destroy(g);
        }
    }
}

void DestroyOutOfBounds::DestroyObjectsByTag(std::string_view tag) {
    for (engine::SceneObject* g : engine::World::Current().FindAllWithTag(tag)) engine::Destroy(g);
}
