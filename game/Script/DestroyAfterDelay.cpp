#include "Script/DestroyAfterDelay.h"

#include "engine/scene/World.h"

void DestroyAfterDelay::Describe(engine::TypeBuilder<DestroyAfterDelay>&) {}

void DestroyAfterDelay::Start() {
    // Only effects expire; the same component on anything else is left alone.
    if (gameObject().CompareTag("Effect")) engine::Destroy(&gameObject(), 5.f);
}
