#include "Script/DestroyAfterDelay.h"

#include "engine/scene/World.h"

void DestroyAfterDelay::Describe(engine::TypeBuilder<DestroyAfterDelay>&) {}

void DestroyAfterDelay::OnActivate() {
    // Only effects expire; the same component on anything else is left alone.
    if (sceneObject().CompareTag("Effect")) engine::Destroy(&sceneObject(), 5.f);
}
