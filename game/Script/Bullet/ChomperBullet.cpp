/*
 * A piercing shot that works out its damage from each victim and counts every target contact
 * towards its own end. The frame tick refreshes the shared Price and this shot's maxnum from the
 * wave stage, so a chomper already in flight follows a stage change. The price and hit tables
 * share one clamped row lookup.
 */
#include "Script/Bullet/ChomperBullet.h"

#include <algorithm>
#include <array>

#include "Script/Enemy/Armor.h"
#include "Script/Enemy/Brain.h"
#include "Script/GameManager.h"
#include "Script/Spawn.h"
#include "SoundIds.h"
#include "engine/collision/Collider2D.h"

namespace {
constexpr std::array<int32_t, 7> kPrice{600, 550, 500, 450, 300, 250, 150};
// Must stay as long as kPrice, because Row limits the index by the size of kPrice alone.
constexpr std::array<int32_t, 7> kMaxnum{3, 4, 5, 6, 7, 8, 10};

size_t Row(uint32_t stage) {
    // Stages past the table use its last row: stage 9 gives index 6, so a price of 150 and 10
    // hits.
    return std::min<size_t>(stage, kPrice.size() - 1);
}
}  // namespace

void ChomperBullet::Describe(engine::TypeBuilder<ChomperBullet>& t) {
    t.Field("currentnum", &ChomperBullet::currentnum);
    t.Field("maxnum", &ChomperBullet::maxnum);
}

void ChomperBullet::OnTick() {
    Bullet::OnTick();
    Price = StagePrice(Spawn::TotalLevel);
    maxnum = StageMaxnum(Spawn::TotalLevel);
}

void ChomperBullet::OnContact(engine::Collider2D& other) {
    if (!IsTarget(other)) return;
    GameManager::PlaySound(sfx::Chomp, 0.75f);
    if (Brain* enemy = EnemyOf(other)) {
        int32_t d = BiteDamage(*enemy);
        Damage = d;
        enemy->ChangeHealth(-static_cast<float>(d), false, false);
        SpawnDevour(transform().position());
    } else if (Armor* armor = ArmorOf(other); armor && HasLiveOwner(*armor)) {
        // The bite goes through the armour to the wearer itself.
        Brain* owner = armor->Owner.get();
        // Twice the current health: a wearer at 300 is dealt 600.
        int32_t d = TruncToInt(2.f * owner->Health);
        Damage = d;
        owner->ChangeHealth(-static_cast<float>(d), true, false);
        SpawnDevour(owner->transform().position());
    }
    // Reached even when neither branch applied, so a target that took no damage still uses up a
    // hit. With maxnum 3, the fourth contact ends the shot.
    CountHit(currentnum, maxnum);
}

void ChomperBullet::SpawnDevour(engine::Vec3 at) const {
    const auto slot = static_cast<size_t>(GameManager::EffectType::BrainDevour);
    GameManager::SpawnEffect(GameManager::Effects[slot], at, engine::Vec3{});
}

int32_t ChomperBullet::StagePrice(uint32_t stage) {
    return kPrice[Row(stage)];
}

int32_t ChomperBullet::StageMaxnum(uint32_t stage) {
    return kMaxnum[Row(stage)];
}
