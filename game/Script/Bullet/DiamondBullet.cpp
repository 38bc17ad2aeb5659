/*
 * A piercing shot whose damage depends on its victim: BiteDamage for an enemy, twice the current
 * health for armour. Each target contact then counts towards its end. The frame tick adds to the
 * base one by rewriting the shared Price from the wave stage.
 */
#include "Script/Bullet/DiamondBullet.h"

#include <algorithm>
#include <array>

#include "Script/Enemy/Armor.h"
#include "Script/Enemy/Brain.h"
#include "Script/GameManager.h"
#include "Script/Spawn.h"
#include "SoundIds.h"
#include "engine/collision/Collider2D.h"

namespace {
constexpr std::array<int32_t, 7> kPrice{500, 450, 300, 250, 200, 150, 100};
}  // namespace

void DiamondBullet::Describe(engine::TypeBuilder<DiamondBullet>& t) {
    t.Field("currentnum", &DiamondBullet::currentnum);
    t.Field("maxnum", &DiamondBullet::maxnum);
}

void DiamondBullet::OnActivate() {
    Speed = 3.3333333f;
    // Must come before ApplyFacing, which works from the template's scale; the base activation
    // that would record it is not called.
    originalScale = transform().localScale();
    ApplyFacing();
}

void DiamondBullet::OnTick() {
    Bullet::OnTick();
    Price = StagePrice(Spawn::TotalLevel);
}

void DiamondBullet::OnContact(engine::Collider2D& other) {
    if (!IsTarget(other)) return;
    GameManager::PlaySound(sfx::Crystal, 0.75f);
    if (Brain* enemy = EnemyOf(other)) {
        int32_t d = BiteDamage(*enemy);
        Damage = d;
        enemy->ChangeHealth(-static_cast<float>(d), false, false);
    } else if (Armor* armor = ArmorOf(other); armor && HasLiveOwner(*armor)) {
        // Armour at 150 health is dealt 300.
        int32_t d = TruncToInt(2.f * armor->Health);
        Damage = d;
        armor->ChangeHealth(-static_cast<float>(d), true);
    }
    // Counts contacts that hurt nothing as well; with maxnum 2, the third ends the diamond.
    CountHit(currentnum, maxnum);
}

int32_t DiamondBullet::StagePrice(uint32_t stage) {
    return kPrice[std::min<size_t>(stage, kPrice.size() - 1)];
}
