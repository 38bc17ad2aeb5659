/*
 * Runs a lightning storm: PlayThunderEffect raises the shared isStart flag and chains two sky
 * tweens, to black and back to white, the second of which lowers the flag on completion. Meanwhile
 * OnTick counts time and calls ChangeEnemyColor, which tints enemies black and then hands each one
 * to the IE routine for disintegration. Tweens and routines outlive the call that starts them, so
 * they keep handles and check them before use.
 */
#include "Script/Prop/ThunderingParticleController.h"

#include <vector>

#include "Script/Enemy/Brain.h"
#include "Script/GameManager.h"
#include "SoundIds.h"
#include "engine/core/ClassState.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"

using engine::Color;

bool ThunderingParticleController::isStart = false;

namespace {

constexpr Color kBlack{0, 0, 0, 1};
constexpr Color kWhite{1, 1, 1, 1};

// Tweens the scene's sky colour; without a sky there is nothing to change and nothing completes.
engine::Tween TweenSky(engine::SceneObject& owner, Color to, float duration) {
    engine::World& world = owner.world();
    if (!engine::RenderSettings::SkyOf(world)) return {};
    // The getter and setter look the sky up through this handle each time, so settings that vanish
    // mid-tween lead to a skipped write instead of a dangling pointer.
    engine::Handle<engine::RenderSettings> settings = world.FindComponent<engine::RenderSettings>();
    return engine::Tweens::To(
        owner,
        [settings] {
            engine::Material* sky = settings ? settings->skyMaterial() : nullptr;
            return sky ? sky->color : kWhite;
        },
        [settings](Color c) {
            if (engine::Material* sky = settings ? settings->skyMaterial() : nullptr) sky->color = c;
        },
        to, duration);
}

}  // namespace

void ThunderingParticleController::Describe(engine::TypeBuilder<ThunderingParticleController>&) {}

void ThunderingParticleController::PlayThunderEffect() {
    GameManager::SpawnEffect(GameManager::Effects[static_cast<size_t>(GameManager::EffectType::lightning)]);
    isStart = true;

    engine::Handle<engine::SceneObject> self = &sceneObject();
    const float duration = transitionDuration;
    TweenSky(sceneObject(), kBlack, duration).OnComplete([self, duration] {
        if (!self) return;
        // Started from the first tween's completion, so the two fades never overlap. The inner
        // callback touches just the static flag and needs no live controller.
        TweenSky(*self, kWhite, duration).OnComplete([] { isStart = false; });
    });
}

void ThunderingParticleController::OnTick() {
    if (!isStart) return;
    // Tested before adding, so a strike lands on the tick after the count reaches stopTimer: with
    // 0.25 s ticks, four fill it and the fifth strikes.
    if (setTimer >= stopTimer) {
        setTimer = 0.f;
        ChangeEnemyColor();
    } else {
        setTimer += engine::Time::deltaTime();
    }
}

void ThunderingParticleController::ChangeEnemyColor() {
    engine::Handle<ThunderingParticleController> self = this;
    for (engine::SceneObject* enemy : sceneObject().world().FindAllWithTag("Enemy")) {
        auto* renderer = enemy->GetComponent<engine::SpriteRenderer>();
        if (!renderer) continue;
        for (Brain* brain : enemy->GetComponents<Brain>()) {
            brain->ChangeSpeed(-100.f, false);
            GameManager::PlaySound(sfx::Lightning, 0.5f);
            engine::Handle<Brain> struck = brain;
            engine::TweenMaterialColor(*renderer, kBlack, 1.f).OnComplete([self, struck] {
                if (self) self->StartRoutine(self->IE(0.01f, struck));
            });
        }
    }
}

engine::Routine ThunderingParticleController::IE(float delay, engine::Handle<Brain> brain) {
    co_await engine::WaitSeconds(delay);
    // The enemy may have been destroyed during the wait, so the handle is resolved only now.
    if (Brain* b = brain.get()) b->ChangeDisintegration(true);
}

void ThunderingParticleController::ResetClassState() {
    isStart = false;
}

namespace {
const bool kClassStateRegistered =
    engine::ClassState::Register(&ThunderingParticleController::ResetClassState);
}  // namespace
