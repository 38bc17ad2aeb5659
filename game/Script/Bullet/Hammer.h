#pragma once

#include <cstdint>

#include "Script/Bullet/Bullet.h"
#include "Script/GameManager.h"
#include "engine/core/Math.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Handle.h"

namespace engine {
class SceneObject;
}

// A hammer spun out in a ring by the hammer card or the debug key: it knocks a random share of an
// enemy's health off, pays a little sun, turns the enemy away from the house, and shows how worn
// it is by its colour. It survives more hits at later wave stages.
class Hammer : public Bullet {
    ENGINE_COMPONENT(Hammer, Bullet)
public:
    static void Describe(engine::TypeBuilder<Hammer>& t);

    engine::Handle<engine::SpriteRenderer> spriteRenderer;
    GameManager::DisplayColorType displayColor = GameManager::DisplayColorType::Color;
    int32_t currentnum = 0;
    int32_t maxnum = 2;
    bool iscustom = false;  // keeps a spawner-given maxnum
    bool isinitial = true;  // not hit yet: the colour ramp waits for the first hit

    // Its direction comes from the ring spawner; no population count and no light.
    void OnActivate() override;
    void OnTick() override;
    void OnContact(engine::Collider2D& other) override;

    void ChangeLocationDirection(engine::Vec3 value);
    void DestroyEffectAfterDelay(engine::SceneObject* effect, float delay);

    // Hits a hammer survives at a wave stage.
    static int32_t StageMaxnum(uint32_t stage);
    // The wear colour for `currentnum` hits out of `maxnum`; for the colour ramp, only once the
    // hammer has been hit.
    static engine::Color WearColor(GameManager::DisplayColorType display, int32_t currentnum, int32_t maxnum);

private:
    void ShowWear();
};
