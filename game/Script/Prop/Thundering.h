#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

class ThunderingParticleController;

// Starts the lightning storm, once at a time; the storm card calls it. One in the battle scene.
class Thundering : public engine::Component {
    ENGINE_COMPONENT(Thundering, engine::Component)
public:
    static void Describe(engine::TypeBuilder<Thundering>& t);

    // A storm is running; the storm card's cooldown fill reads it.
    static bool isThundering;

    // The scene's storm starter, looked up again whenever the stored one is gone.
    static Thundering* Instance();

    // Plays the storm unless one is running.
    static void StartThundering();

    void OnActivate() override;

    ThunderingParticleController* controller() const { return particleController.get(); }

    static void ResetClassState();

private:
    // Plays the storm whether or not one is running, and leaves the flag alone.
    void StartThunderEffect();

    engine::Handle<ThunderingParticleController> particleController;

    static engine::Handle<Thundering> instance_;
};
