#pragma once

#include <cstdint>

#include "Script/GameManager.h"
#include "engine/collision/BoxCollider2D.h"
#include "engine/core/Math.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

class Armor;

// The enemy: walks towards the house, takes damage, pays sun and experience when it dies of
// it, and hurts whatever it walks into. Super, zombie, Steve, hypnotised and custom enemies are
// the same component with different flags.
class Brain : public engine::Component {
    ENGINE_COMPONENT(Brain, engine::Component)
public:
    static void Describe(engine::TypeBuilder<Brain>& t);

    // ---- designer and spawner fields ----
    engine::Vec3 direction;
    float Size = 0.f;
    float Speed = 0.f;
    float originalSpeed = 0.f;
    float boundaryX = 8.31f;
    float boundaryY = 4.32f;
    float Health = 0.f;
    float currentHealth = 0.f;
    float ArmorHealth = 0.f;
    float ArmorcurrentHealth = 0.f;
    engine::Handle<engine::SpriteRenderer> spriteRenderer;
    engine::Handle<engine::Slider> HpBar;
    engine::Handle<engine::Text> ShowHpText;
    engine::Handle<engine::SceneObject> Canvas;
    engine::Handle<engine::SceneObject> CanvasSp;
    int32_t Damage = 10;
    bool isBack = true;  // the enemy template advances from the start
    bool isCustom = false;
    bool isSuper = false;
    bool isShowHp = false;
    bool isZombie = false;
    bool isSteve = false;
    bool isHypnotized = false;
    bool isDisintegration = false;
    GameManager::ArmorType armortype = GameManager::ArmorType::None;

    // ---- class-wide ----
    static int32_t maxCount;
    static float NowHealth;
    static float DecelerationTime;

    void OnActivate() override;
    void OnTick() override;
    void OnContact(engine::Collider2D& other) override;

    void ChangeHealth(float num, bool mute, bool special);
    void ChangeMaxHealth(int num);
    void SetSize(float size);
    void PropSetting();

    // ---- status effects ----
    void ChangeSpeed(float num, bool mode);
    void SetSpeed(float num);
    void ChangePosition(float xnum, float ynum, float time);
    void ChangeSlowdown(float time);
    void ChangeDisintegration(bool state);
    void ChangeBack(bool back);
    void ChangeHypnotized(bool Hypnotized);

    // Read-only views of the private state, for the projectiles and for tests.
    bool slowingDown() const { return isSlowingDown; }
    engine::SceneObject* armor() const { return armorObject.get(); }
    Armor* armorComponent() const { return armorScript.get(); }

    // Puts the class-wide values back to their start-of-process state.
    static void ResetClassState();

private:
    enum class DeathCause { Damage, FrameTick };

    void OnNoSuperStart();
    void OnSettingArmor(float healthdiv, float curheadiv, engine::Vec3 zlp, engine::Vec3 zls,
                        engine::Vec3 zlea, engine::Vec3 lp, engine::Vec3 ls);
    void FitArmor();
    void Die(DeathCause cause, bool special);
    bool Exists() const;
    bool WearsZamboni() const;
    float HealthPercent() const;
    engine::SpriteRenderer* Body();
    // The colour the body returns to after a hit flash.
    engine::Color StateColor() const;
    void HitFlash();

    engine::Routine SlowdownRoutine(float delay);
    engine::Routine DisintegrationRoutine(float delay);
    engine::Routine KnockBackRoutine(float delay);

    engine::Handle<engine::SceneObject> armorObject;
    engine::Handle<engine::BoxCollider2D> Collider2D;
    bool isSlowingDown = false;
    engine::Handle<Armor> armorScript;
};
