#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Routine.h"

class Brain;

// Plays the lightning storm: the lightning effect, the sky darkening to black and back, and while
// `isStart` holds a strike on every enemy about once a second. One in the battle scene.
class ThunderingParticleController : public engine::Component {
    ENGINE_COMPONENT(ThunderingParticleController, engine::Component)
public:
    static void Describe(engine::TypeBuilder<ThunderingParticleController>& t);

    // Strikes are running.
    static bool isStart;

    // The lightning effect, the sky transition and the start of the strikes.
    void PlayThunderEffect();

    void OnTick() override;

    // Seconds counted towards the next strike, for tests.
    float strikeTimer() const { return setTimer; }

    static void ResetClassState();

private:
    // One strike on every enemy that has a renderer.
    void ChangeEnemyColor();
    // Turns the enemy to dust after `delay`, if it is still there by then.
    engine::Routine IE(float delay, engine::Handle<Brain> brain);

    float transitionDuration = 3.f;
    float setTimer = 0.f;
    float stopTimer = 1.f;
};
