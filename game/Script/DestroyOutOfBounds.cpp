#include "Script/DestroyOutOfBounds.h"

#include <array>

#include "engine/scene/World.h"

void DestroyOutOfBounds::Describe(engine::TypeBuilder<DestroyOutOfBounds>& t) {
    t.Field("boundaryX", &DestroyOutOfBounds::boundaryX);
    t.Field("boundaryY", &DestroyOutOfBounds::boundaryY);
}

void DestroyOutOfBounds::Update() {
    static constexpr std::array<std::string_view, 3> kTags = {"Bullet", "Penetrating-Bullet",
                                                              "Custom-Bullet"};
    engine::World& world = gameObject().world();
    for (std::string_view tag : kTags) {
        for (engine::GameObject* g : world.FindGameObjectsWithTag(tag)) {
            engine::Vec3 p = g->transform().position();
            if (p.x > boundaryX || p.x < -boundaryX) engine::Destroy(g);
            if (p.y > boundaryY || p.y < -boundaryY) engine::Destroy(g);
        }
    }
}

void DestroyOutOfBounds::DestroyObjectsByTag(std::string_view tag) {
    for (engine::GameObject* g : engine::World::Current().FindGameObjectsWithTag(tag)) engine::Destroy(g);
}
