/*
 * Starts a storm effect through one shared component and uses a class-wide flag to ignore requests
 * while a storm is marked as running. StartThundering finds the component through Instance, which
 * passes the work to the particle controller found on activation.
 */
#include "Script/Prop/Thundering.h"

#include "Script/Prop/ThunderingParticleController.h"
#include "engine/core/ClassState.h"
#include "engine/scene/World.h"

bool Thundering::isThundering = false;
engine::Handle<Thundering> Thundering::instance_;

void Thundering::Describe(engine::TypeBuilder<Thundering>&) {}

Thundering* Thundering::Instance() {
    if (!instance_) {
        engine::World* world = engine::World::CurrentOrNull();
        // Without a world the handle stays empty, so the next call searches again.
        instance_ = world ? world->FindComponent<Thundering>() : nullptr;
    }
    return instance_.get();
}

void Thundering::StartThundering() {
    if (isThundering) return;
    if (Thundering* starter = Instance(); starter && starter->particleController)
        starter->particleController->PlayThunderEffect();
    // Raised even when no starter or controller was found. Within this class only ResetClassState
    // lowers it.
    isThundering = true;
}

void Thundering::OnActivate() {
    particleController = sceneObject().world().FindComponent<ThunderingParticleController>();
}

void Thundering::StartThunderEffect() {
    if (particleController) particleController->PlayThunderEffect();
}

void Thundering::ResetClassState() {
    isThundering = false;
    instance_.reset();
}

namespace {
const bool kClassStateRegistered = engine::ClassState::Register(&Thundering::ResetClassState);
}  // namespace
