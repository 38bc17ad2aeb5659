#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

class VirtualJoystick;

// Moves the player character and its clones inside the field, turns the sprite the way it goes,
// runs the sprint's clock with its small heal, and carries the global keys for sprint, game
// speed, the health-for-sun exchange and the music volume. Projectiles and firing read its
// class-wide facing and sprint state.
class Move : public engine::Component {
    ENGINE_COMPONENT(Move, engine::Component)
public:
    static void Describe(engine::TypeBuilder<Move>& t);

    static bool isOverturn;
    static bool Accelerating;
    static float accelerationMultiplier;
    static engine::Vec3 originalScale;
    static float Speedboost;

    float boundaryX = 8.31f;
    float boundaryY = 4.32f;
    float speedx = 0.f;
    float speedy = 0.f;
    float timer = 0.f;
    engine::Handle<VirtualJoystick> virtualJoystick;
    engine::Vec3 CloneOriginalScale{1, 1, 1};
    float SpeedBonus = 1.1f;

    void OnActivate() override;
    void OnTick() override;

    // Puts the class-wide values back to their start-of-process state.
    static void ResetClassState();

private:
    bool IsClone() const;
    void DrawSpeeds();
    void ClampToField();
    void SprintKey();
    void VolumeWhilePaused();
    void SprintTimer();
    void SpeedKey();
    void Walk();
};
