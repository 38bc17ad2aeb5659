/*
 * Moves a pickup along its direction until the player touches it or its lifetime ends. The first
 * such contact uses it up and rewards the player from one random share and one clock bonus. Below
 * the health cap they raise the maximum and current health; at the cap they become experience.
 */
#include "Script/Prop/Taco.h"

#include <algorithm>
#include <cmath>

#include "Script/GameManager.h"
#include "Script/Player/Player.h"
#include "Script/Spawn.h"
#include "SoundIds.h"
#include "engine/collision/Collider2D.h"
#include "engine/core/Random.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"

namespace {
constexpr float kLifetime = 15.f;
}  // namespace

void Taco::Describe(engine::TypeBuilder<Taco>& t) {
    t.Field("direction", &Taco::direction);
    t.Field("Speed", &Taco::Speed);
    t.Field("IncreaseMaxHp", &Taco::IncreaseMaxHp);
}

void Taco::OnActivate() {
    engine::Destroy(&sceneObject(), kLifetime);
}

void Taco::OnTick() {
    if (GameManager::isMove_Prop)
        transform().SetPosition(transform().position() + direction * Speed * engine::Time::deltaTime());
}

// With totalTimer 6000 and maxHp 2000 the quotient is 3, under the limit of 100, so the bonus is
// 3. The outer max lets 1 win when maxHp is below 20.
float Taco::ClockBonus(double totalTimer, float maxHp) {
    return std::max(1.f, std::min(static_cast<float>(totalTimer / maxHp), maxHp / 100.f * 5.f));
}

// The fraction is dropped: curHp 5000, r 12.5 and a bonus of 3 make 15.5, which pays 15.
uint32_t Taco::ExperienceAmount(float curHp, float r, float clockBonus) {
    const float amount = std::trunc(curHp / 5000.f * r + clockBonus);
    // A character with no health left earns nothing rather than wrapping round.
    return amount > 0.f ? static_cast<uint32_t>(amount) : 0u;
}

void Taco::OnContact(engine::Collider2D& other) {
    // A taco already eaten this frame feeds no one else.
    if (sceneObject().destroying() || !other.sceneObject().CompareTag("Player")) return;
    GameManager::PlaySound(sfx::EnemyDeath, 0.75f);
    // Marked before Eat runs, so a second contact in the same frame is turned away.
    engine::Destroy(&sceneObject());
    if (Player* p = other.sceneObject().GetComponent<Player>()) Eat(*p);
}

void Taco::Eat(Player& player) {
    const float r = engine::Random::RangeFloat(10.f, 15.f);
    const float c = ClockBonus(Spawn::TotalTimer, Player::MaxHp);
    if (Player::MaxHp >= static_cast<float>(Player::CurUltraHealth)) {
        Player::CurExp += ExperienceAmount(Player::CurHp, r, c);
        return;
    }
    // The raise grows with the current health, not the maximum.
    IncreaseMaxHp = Player::CurHp / 100.f * r + c;
    // The maximum rises first to make room for the same amount of health. With CurHp 1000, r 12
    // and c 3, both calls receive 123.
    player.ChangeMaxHealth(IncreaseMaxHp);
    player.ChangeHealth(IncreaseMaxHp, false);
}
