#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"

namespace engine {

// Draws a sprite at its object's transform. Sorted by layer, then order, then creation.
class SpriteRenderer : public Component {
    ENGINE_COMPONENT(SpriteRenderer, Component)
public:
    static void Describe(TypeBuilder<SpriteRenderer>& t);

    const Sprite* sprite = nullptr;
    Color color{1, 1, 1, 1};
    bool flipX = false;
    bool flipY = false;
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;
    const Material* sharedMaterial = nullptr;  // null: the plain material

    // The renderer's own material, copied from the shared one on first use (tweens change it).
    Material& material();
    const Material* currentMaterial() const { return ownMaterial_ ? ownMaterial_.get() : sharedMaterial; }
    uint64_t creationOrder() const { return creationOrder_; }
    void OnCreate() override;

private:
    std::unique_ptr<Material> ownMaterial_;
    uint64_t creationOrder_ = 0;
};

}  // namespace engine
