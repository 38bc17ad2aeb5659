#pragma once

#include <memory>

#include "engine/render/Material.h"
#include "engine/scene/Component.h"

namespace engine {

class World;

// Drawing settings of a whole scene, kept on one of its objects. The sky is the backdrop behind
// the world: the camera's clear colour and every sprite on the "Background" sorting layer are
// tinted by the sky material's colour, so a scene darkens or tints its sky through one material.
class RenderSettings : public Component {
    ENGINE_COMPONENT(RenderSettings, Component)
public:
    static void Describe(TypeBuilder<RenderSettings>& t);

    const Material* skybox = nullptr;  // the sky's material asset; null: no sky tint

    // The scene's own copy of the sky material, made on first use; tweens change it and never the
    // shared asset, so the scene loaded again starts from the asset's colour. Null without a sky.
    Material* skyMaterial();
    // The sky of the first active settings of the world; null when there is none.
    static Material* SkyOf(const World& world);
    // The colour the sky tints the backdrop with: white without a sky.
    static Color SkyTint(const World& world);

private:
    std::unique_ptr<Material> ownSky_;
};

}  // namespace engine
