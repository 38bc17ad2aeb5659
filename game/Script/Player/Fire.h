#pragma once

#include <cstddef>
#include <vector>

#include "Script/GameManager.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

// Turns the trigger input into volleys: one muzzle below level 10, three from it, with free
// cactus or snow-pea side shots from level 10 and 15. Special shots are paid per volley; when the
// sun runs short the selection falls back to the cactus shot. Sniper mode creates the shots at
// the aim point and sound-wave mode swaps every volley for one sound wave. Each volley has a 1 in
// 200 chance of a free cob cannon. Sits on the character and on each clone, which fire together.
class Fire : public engine::Component {
    ENGINE_COMPONENT(Fire, engine::Component)
public:
    static void Describe(engine::TypeBuilder<Fire>& t);

    static bool BarrettMode;
    static bool SoundWaveMode;

    float fireInterval = 0.05f;
    std::vector<engine::Vec3> Fireposition;
    float nextFireTime = 0.f;
    engine::Vec3 mousePosition;
    engine::Vec3 worldPosition;

    void OnActivate() override;
    void OnTick() override;

    // One paid star shot (a 1 in 50 chance of a cob cannon instead); restarts the interval.
    void TryFireStar();
    // The on-screen star button: a star from the character and every clone, ignoring the
    // interval and the pause.
    void StarButton();
    // Whether the pointer is over interface that should swallow mouse firing. The joystick and
    // anything inside an "Emissible_UI" container let the shot through.
    bool IsPointerOverUI() const;

    // Puts the class-wide values back to their start-of-process state.
    static void ResetClassState();

private:
    void UpdateMuzzles();
    void UpdateAimPoint();
    bool VolleyTriggered() const;
    // False when the shot could not be paid: the selection has fallen back to the cactus shot.
    bool FireVolley();
    void FireVolleyShots(engine::SceneObject*& first);
    engine::SceneObject* TryBonusCobCannon();
    void KeypadPuffShrooms();
    void DebugHammerRing();

    engine::Vec3 SpawnPoint(size_t i) const;
    static engine::SceneObject* Shoot(GameManager::ProjectileType type, engine::Vec3 at);
    void AttachToOwnParent(engine::SceneObject* shot) const;
    static bool BonusCobCannonAllowed();
};
