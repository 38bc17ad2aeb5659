/*
 * Calls StaticType on the engine's component types for its effect, ignoring the result, and leaves
 * the UI types to RegisterUiComponents. Run it before loading files that name these components,
 * since the loader looks them up by name.
 */
#include "engine/assets/EngineComponents.h"

#include "engine/audio/AudioSource.h"
#include "engine/collision/BoxCollider2D.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/Light2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/WorldText.h"
#include "engine/ui/UiComponents.h"

namespace engine {

void RegisterEngineComponents() {
    SpriteRenderer::StaticType();
    Animator::StaticType();
    Camera::StaticType();
    Light2D::StaticType();
    ParticleSystem::StaticType();
    RenderSettings::StaticType();
    WorldText::StaticType();
    BoxCollider2D::StaticType();
    AudioSource::StaticType();
    RegisterUiComponents();
}

}  // namespace engine
