#include "engine/render/RenderBackend.h"

#include "engine/scene/World.h"

namespace engine {

namespace {
// Draws the frame with the renderer the world was given.
struct DrawHook final : WorldSystem {
    RenderBackend* renderer = nullptr;
    void OnDraw(World& world) override {
        if (renderer) renderer->Render(world);
    }
};
}  // namespace

void World::SetRenderer(RenderBackend* renderer) {
    System<DrawHook>().renderer = renderer;
}

RenderBackend* World::renderer() const {
    const DrawHook* hook = FindSystem<DrawHook>();
    return hook ? hook->renderer : nullptr;
}

}  // namespace engine
