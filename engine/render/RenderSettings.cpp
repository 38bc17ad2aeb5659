/*
 * Resolves the sky and its tint through a material copy made lazily, so even the first SkyTint
 * call may allocate.
 */
#include "engine/render/RenderSettings.h"

#include "engine/scene/World.h"

namespace engine {

void RenderSettings::Describe(TypeBuilder<RenderSettings>& t) {
    t.Field("skybox", &RenderSettings::skybox);
}

Material* RenderSettings::skyMaterial() {
    if (!skybox) return nullptr;
    // Copied once: pointing skybox at another asset later does not refresh ownSky_, though a null
    // skybox still returns null above.
    if (!ownSky_) ownSky_ = std::make_unique<Material>(*skybox);
    return ownSky_.get();
}

Material* RenderSettings::SkyOf(const World& world) {
    auto* settings = world.FindComponent<RenderSettings>();
    return settings ? settings->skyMaterial() : nullptr;
}

Color RenderSettings::SkyTint(const World& world) {
    const Material* sky = SkyOf(world);
    return sky ? sky->color : Color{1, 1, 1, 1};
}

}  // namespace engine
