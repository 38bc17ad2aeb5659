/*
 * A projectile that takes a random share of an enemy's current health and shows its own wear by
 * colour. Each frame tick paints the wear, refreshes maxnum from the wave stage unless it is
 * custom, then runs the base flight. Contact traces armour back to its wearer, counts the hit,
 * deals damage, pays sun and spawns a timed effect. The first counted hit clears isinitial, which
 * lets the frame tick start the colour ramp.
 */
#include "Script/Bullet/Hammer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "Script/Enemy/Brain.h"
#include "Script/Spawn.h"
#include "SoundIds.h"
#include "engine/collision/Collider2D.h"
#include "engine/core/Random.h"
#include "engine/scene/World.h"

using engine::Color;

namespace {

constexpr std::array<int32_t, 7> kMaxnum{2, 5, 9, 13, 19, 28, 48};
constexpr int32_t kOtherStageMaxnum = 2;

// New to worn out: blue, cyan, green, gold, pink, red.
constexpr std::array<Color, 6> kRamp{{{0, 0, 1, 1},
                                      {0, 1, 1, 1},
                                      {0, 1, 0, 1},
                                      {1, 0.92156863f, 0.015686275f, 1},
                                      {1, 0.5f, 0.5f, 1},
                                      {1, 0, 0, 1}}};

constexpr float kEffectSeconds = 3.f;

// The enemy a hammer strikes: armour passes the blow to the enemy wearing it.
engine::SceneObject& StruckObject(engine::Collider2D& other) {
    engine::SceneObject& touched = other.sceneObject();
    if (touched.CompareTag("EnemyArmor"))
        if (engine::Transform* parent = touched.transform().parent()) return parent->sceneObject();
    // Armour without a parent also stands for itself; OnContact then drops it if it has no Brain.
    return touched;
}

}  // namespace

void Hammer::Describe(engine::TypeBuilder<Hammer>& t) {
    t.Field("displayColor", &Hammer::displayColor);
    t.Field("currentnum", &Hammer::currentnum);
    t.Field("maxnum", &Hammer::maxnum);
    t.Field("iscustom", &Hammer::iscustom);
    t.Field("isinitial", &Hammer::isinitial);
}

void Hammer::OnActivate() {
    Speed = 5.f;
    spriteRenderer = GetComponent<engine::SpriteRenderer>();
}

void Hammer::OnTick() {
    // Painted before maxnum is refreshed, so a stage change reaches the colour one frame tick
    // later.
    ShowWear();
    if (!iscustom) maxnum = StageMaxnum(Spawn::TotalLevel);
    Bullet::OnTick();
}

void Hammer::ShowWear() {
    engine::SpriteRenderer* sprite = spriteRenderer.get();
    if (!sprite) return;
    // In colour mode an unhit hammer keeps the sprite's own colour. Black and white has no such
    // wait and paints white at zero hits.
    if (displayColor == GameManager::DisplayColorType::Color && isinitial) return;
    sprite->color = WearColor(displayColor, currentnum, maxnum);
}

Color Hammer::WearColor(GameManager::DisplayColorType display, int32_t currentnum, int32_t maxnum) {
    // Keeps the division valid: a maxnum of zero or less counts as 1.
    const float m = maxnum > 1 ? static_cast<float>(maxnum) : 1.f;
    const float f = static_cast<float>(currentnum) / m;
    if (display == GameManager::DisplayColorType::BlackAndWhite) {
        // Fades from white to black: 1 hit out of 4 gives a grey of 0.75.
        const float g = 1.f - std::clamp(f, 0.f, 1.f);
        return {g, g, g, 1};
    }
    // Six ramp colours leave five gaps. For 3 hits out of 10, p is 1.5, so lo is 1 and hi is 2,
    // and the result lies halfway from cyan to green: (0, 1, 0.5).
    const float p = 5.f * f;
    const float lo = std::clamp(std::floor(p), 0.f, 5.f);
    const float hi = std::clamp(std::ceil(p), 0.f, 5.f);
    const Color& a = kRamp[static_cast<size_t>(lo)];
    const Color& b = kRamp[static_cast<size_t>(hi)];
    // When currentnum exceeds maxnum, lo and hi both stop at 5 and the colour stays red.
    const float t = std::clamp(p - lo, 0.f, 1.f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}

int32_t Hammer::StageMaxnum(uint32_t stage) {
    // Stages past the table do not keep its last entry: stage 6 gives 48, stage 7 gives 2.
    return stage < kMaxnum.size() ? kMaxnum[stage] : kOtherStageMaxnum;
}

void Hammer::OnContact(engine::Collider2D& other) {
    if (!IsTarget(other)) return;
    engine::SceneObject& target = StruckObject(other);
    Brain* enemy = target.GetComponent<Brain>();
    // Leaves before the count, so touching something without a Brain causes no wear.
    if (!enemy) return;

    GameManager::PlaySound(sfx::SoftHit, 0.5f);
    // With maxnum 2, two hits raise currentnum and the third destroys the hammer. That last blow
    // still deals its damage and pays sun below.
    if (currentnum < maxnum) {
        ++currentnum;
        isinitial = false;
    } else {
        DestroySelf();
    }

    // The divisor is a whole number from 16 to 39: an enemy at 1600 health loses 100 at a divisor
    // of 16.
    const int32_t d = TruncToInt(enemy->Health / static_cast<float>(engine::Random::RangeInt(16, 40)));
    Damage = d;
    enemy->ChangeHealth(-static_cast<float>(d), true, false);
    // For a d of 100 this pays from 2 to 9 sun.
    PaySunForHit(d);

    const auto slot = static_cast<size_t>(GameManager::EffectType::Hammer);
    DestroyEffectAfterDelay(
        GameManager::SpawnEffect(GameManager::Effects[slot], transform().position(), engine::Vec3{}),
        kEffectSeconds);
    enemy->ChangeBack(false);
}

void Hammer::ChangeLocationDirection(engine::Vec3 value) {
    direction = value;
}

void Hammer::DestroyEffectAfterDelay(engine::SceneObject* effect, float delay) {
    engine::Destroy(effect, delay);
}
