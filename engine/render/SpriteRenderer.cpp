/*
 * Registers the renderer's fields by name, numbers each renderer on creation, and makes a private
 * material on demand.
 */
#include "engine/render/SpriteRenderer.h"

namespace engine {

namespace {
uint64_t g_nextCreationOrder = 1;
}

void SpriteRenderer::Describe(TypeBuilder<SpriteRenderer>& t) {
    t.Field("sprite", &SpriteRenderer::sprite)
        .Field("color", &SpriteRenderer::color)
        .Field("flipX", &SpriteRenderer::flipX)
        .Field("flipY", &SpriteRenderer::flipY)
        .Field("sortingLayerName", &SpriteRenderer::sortingLayerName)
        .Field("sortingOrder", &SpriteRenderer::sortingOrder)
        .Field("material", &SpriteRenderer::sharedMaterial);
}

void SpriteRenderer::OnCreate() {
    // Counting starts at 1, so 0 means OnCreate has not run.
    creationOrder_ = g_nextCreationOrder++;
}

Material& SpriteRenderer::material() {
    // Copied once: later changes to sharedMaterial do not reach a renderer that has its own.
    if (!ownMaterial_)
        ownMaterial_ = std::make_unique<Material>(sharedMaterial ? *sharedMaterial : Material{});
    return *ownMaterial_;
}

}  // namespace engine
