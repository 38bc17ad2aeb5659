#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

// The player character: health, experience and level, the bars and the level label that show
// them, and the class-wide values the rest of the battle reads. Clones of the character (tag
// "PlayerClone") carry it too, with health and a bar but no experience or level.
class Player : public engine::Component {
    ENGINE_COMPONENT(Player, engine::Component)
public:
    static void Describe(engine::TypeBuilder<Player>& t);

    // Published by the character every frame tick; CurExp is also the pool that kills fill.
    static float CurHp;
    static float MaxHp;
    static uint32_t CurExp;
    static uint32_t CurLevel;
    static uint32_t CurMaxExp;
    static uint32_t CurUltraHealth;

    static constexpr uint32_t kMaxLevel = 33;
    // Threshold and health cap set on reaching a level: kLevelTable[level - 1], level 1..33.
    struct LevelRow {
        uint32_t exp;
        uint32_t ultraHealth;
    };
    static const LevelRow kLevelTable[kMaxLevel];

    uint32_t Level = 0;
    uint32_t Exp = 200;  // experience needed for the next level
    uint32_t currentExp = 0;
    float Health = 100.f;  // maximum health
    float currentHealth = 100.f;
    engine::Handle<engine::Slider> HpBar;  // percentages
    engine::Handle<engine::Slider> ExpBar;
    engine::Handle<engine::Text> LevelText;
    engine::Handle<engine::Image> LevelTextBG;
    uint32_t UltraHealth = 200;  // cap of the maximum health
    float transitionDuration = 1.f;

    // Found on activation.
    engine::Handle<engine::SpriteRenderer> spriteRenderer;
    engine::Handle<engine::SceneObject> HpBarBG;
    engine::Handle<engine::SceneObject> HpBarFillArea;
    engine::Handle<engine::SceneObject> HpBarFillAreaFill;
    engine::Handle<engine::Image> HpBarBGImage;
    engine::Handle<engine::Image> HpBarFillAreaFillImage;
    std::vector<const engine::Sprite*> spritebars;

    void OnActivate() override;
    void OnTick() override;

    void ChangeHealth(float num, bool negative);
    void ChangeMaxHealth(float num);
    void SettingHealth(float ch, int32_t maxh);
    void Die();

    // Puts the class-wide values back to their start-of-process state.
    static void ResetClassState();

private:
    bool Exists() const;
    void ShowExperience();
    void SkinHealthBar();
    void LevelUp();
    const engine::Sprite* BarSprite(const char* name) const;
};
