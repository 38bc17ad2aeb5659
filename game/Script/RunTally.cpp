/*
 * Sorts killed enemies into kinds by their flags and keeps one counter per kind, next to a count
 * of used cards. The counters are static and keep growing until ResetClassState clears them.
 */
#include "Script/RunTally.h"

#include <numeric>

#include "Script/Enemy/Brain.h"
#include "engine/core/ClassState.h"

std::array<uint64_t, RunTally::kEnemyKinds> RunTally::kills{};
uint64_t RunTally::cardsUsed = 0;

namespace {
const bool kClassStateRegistered = engine::ClassState::Register(&RunTally::ResetClassState);
}  // namespace

RunTally::EnemyKind RunTally::KindOf(const Brain& enemy) {
    if (enemy.isCustom) return EnemyKind::Custom;
    if (enemy.isSteve) return EnemyKind::Steve;
    if (enemy.isZombie) return EnemyKind::Zombie;
    if (enemy.armortype != GameManager::ArmorType::None) return EnemyKind::Armoured;
    if (enemy.isSuper) return EnemyKind::Super;
    return EnemyKind::Ordinary;
}

std::string_view RunTally::KindName(EnemyKind kind) {
    switch (kind) {
        case EnemyKind::Super:
            return "super";
        case EnemyKind::Zombie:
            return "zombie";
        case EnemyKind::Steve:
            return "steve";
        case EnemyKind::Armoured:
            return "armoured";
        case EnemyKind::Custom:
            return "custom";
        case EnemyKind::Ordinary:
            break;
    }
    // Ordinary lands here, as would a value outside the enum.
    return "ordinary";
}

void RunTally::CountKill(const Brain& enemy) {
    // The kind is the array index, so kEnemyKinds must grow with the enum.
    ++kills[static_cast<int>(KindOf(enemy))];
}

uint64_t RunTally::totalKills() {
    // The typed zero makes the sum run in 64 bits; a plain 0 would add up in int.
    return std::accumulate(kills.begin(), kills.end(), uint64_t{0});
}

void RunTally::ResetClassState() {
    kills.fill(0);
    cardsUsed = 0;
}
