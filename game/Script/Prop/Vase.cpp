/*
 * Moves a vase across the scene and turns a hit by a shot into a reward. OnCreate rolls whether
 * the vase is gold, OnActivate applies the look and the lifetime, and OnContact passes a matching
 * hit to Break. There isHealthBoosted and isGold together choose between releasing an object,
 * repairing the house and granting a bonus. The state is simply `random`, where zero means gold,
 * so changing it changes both the look and the reward.
 */
#include "Script/Prop/Vase.h"

#include "Script/GameManager.h"
#include "Script/Player/House.h"
#include "Script/Spawn.h"
#include "Script/UI/DamageTextManager.h"
#include "SoundIds.h"
#include "engine/collision/Collider2D.h"
#include "engine/core/Random.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"

using engine::Vec3;

namespace {
constexpr float kLifetime = 20.f;
constexpr engine::Color kGold{1.f, 0.92156863f, 0.015686275f, 1.f};
constexpr uint32_t kBonusSun = 1000;
constexpr uint32_t kMostRevivesGranted = 4;

// The enum value is used directly as an index, so the order of Effects has to follow EffectType.
const engine::Template* EffectTemplate(GameManager::EffectType type) {
    return GameManager::Effects[static_cast<size_t>(type)];
}
}  // namespace

void Vase::Describe(engine::TypeBuilder<Vase>& t) {
    t.Field("direction", &Vase::direction);
    t.Field("Speed", &Vase::Speed);
    t.Field("isCustom", &Vase::isCustom);
    t.Field("isStopped", &Vase::isStopped);
    t.Field("isHealthBoosted", &Vase::isHealthBoosted);
    t.Field("Go", &Vase::Go);
    t.Field("random", &Vase::random);
}

void Vase::OnCreate() {
    // The upper bound is exclusive: the roll gives 0 to 9, and 0 makes the vase gold.
    if (!isCustom) random = engine::Random::RangeInt(0, 10);
}

void Vase::OnActivate() {
    if (isGold()) ApplyGoldLook();
    if (!isCustom) engine::Destroy(&sceneObject(), kLifetime);
}

void Vase::OnTick() {
    if (GameManager::isMove_Prop && !isStopped)
        transform().SetPosition(transform().position() + direction * Speed * engine::Time::deltaTime());
}

void Vase::ChangeAppearance(bool Gold) {
    if (!Gold) return;
    // Setting the roll as well as the tint makes isGold true, so Break later picks the gold
    // outcome too.
    random = 0;
    ApplyGoldLook();
}

void Vase::ApplyGoldLook() {
    if (auto* sr = GetComponent<engine::SpriteRenderer>()) {
        sr->color = kGold;
        sr->sharedMaterial = GameManager::Materials[0];
    }
}

void Vase::GoldStyling(engine::SceneObject& effect) {
    auto* shards = effect.GetComponent<engine::ParticleSystem>();
    if (!shards) return;
    shards->startColor = kGold;
    shards->startSize = engine::Random::RangeFloat(0.5f, 0.75f);
    shards->material = GameManager::Materials[0];
}

void Vase::OnContact(engine::Collider2D& other) {
    // Custom and penetrating shots pass through; a vase broken this frame breaks only once.
    engine::SceneObject& o = other.sceneObject();
    if (sceneObject().destroying() || !(o.CompareTag("Bullet") || o.CompareTag("Satellite"))) return;
    Break(o);
}

void Vase::Break(engine::SceneObject& hitter) {
    GameManager::PlaySound(sfx::VaseBreak, 0.5f);
    // For an ordinary vase gold changes just the shards; the released object is picked the same
    // way. For a health vase it changes the reward itself.
    if (!isHealthBoosted) {
        engine::SceneObject* shards = ShardsEffect();
        if (shards && isGold()) GoldStyling(*shards);
        ReleaseOne();
    } else if (!isGold()) {
        RepairHouse(hitter);
    } else {
        if (engine::SceneObject* shards = ShardsEffect()) GoldStyling(*shards);
        GrantBonus();
    }
    // Comes last because the branches above still read the vase's position for shards, rewards and
    // text.
    engine::Destroy(&sceneObject());
}

engine::SceneObject* Vase::ShardsEffect() {
    return GameManager::SpawnEffect(EffectTemplate(GameManager::EffectType::VaseDestroyed),
                                    transform().position(), Vec3{});
}

void Vase::ReleaseOne() {
    if (Go.empty()) return;
    // The exclusive upper bound keeps the pick within 0 to size - 1; the empty list has left
    // already, as it has no valid index.
    const auto pick = static_cast<size_t>(engine::Random::RangeInt(0, static_cast<int>(Go.size())));
    engine::Instantiate(Go[pick], transform().position(), Vec3{});
}

void Vase::RepairHouse(engine::SceneObject& hitter) {
    // Grows with the stage: level 0 gives 10, level 3 gives 40 and level 6 gives 70.
    const int amount = static_cast<int>(Spawn::TotalLevel) * 10 + 10;
    House* house = House::instance.get();
    if (house && house->currentHealth < static_cast<float>(house->Health)) {
        house->ChangeHealth(static_cast<float>(amount));
    } else {
        // Nothing to repair: the reward is left where the shot was.
        const auto fertilizer = static_cast<size_t>(GameManager::PropType::Fertilizer);
        engine::Instantiate(GameManager::Props[fertilizer], hitter.transform().position(), Vec3{});
    }
    // The amount is shown in both cases, even when a fertilizer was left instead of a repair.
    if (amount != 0) ShowText(amount, "Vase");
    ShardsEffect();
}

void Vase::GrantBonus() {
    // With four revives held the test fails and a fifth is granted; with five held the reward is
    // sun. The text value tells the cases apart: 1 for sun, 0 for a revive.
    if (GameManager::reviveCount > kMostRevivesGranted) {
        ShowText(1, "YellowVase");
        GameManager::Sun += kBonusSun;
    } else {
        ShowText(0, "YellowVase");
        GameManager::reviveCount += 1;
    }
}

void Vase::ShowText(int value, const char* type) {
    DamageTextManager* texts = DamageTextManager::Instance.get();
    if (!texts) return;
    const Vec3 p = transform().position();
    texts->ShowDamageText({p.x + 0.65f, p.y - 0.75f, 0.f}, value, type, 0);
}
