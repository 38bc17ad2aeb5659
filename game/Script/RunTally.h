#pragma once

#include <array>
#include <cstdint>
#include <string_view>

class Brain;

// Counts of what happened in a battle that no rule keeps: kills by kind of enemy and cards
// used. Run reports and the bot read them; nothing in the battle does.
class RunTally {
public:
    enum class EnemyKind { Ordinary = 0, Super, Zombie, Steve, Armoured, Custom };
    static constexpr int kEnemyKinds = 6;

    static std::array<uint64_t, kEnemyKinds> kills;
    static uint64_t cardsUsed;

    // Most telling kind first: a super zombie counts as a zombie, an armoured super as armoured.
    static EnemyKind KindOf(const Brain& enemy);
    static std::string_view KindName(EnemyKind kind);
    static void CountKill(const Brain& enemy);
    static void CountCardUse() { ++cardsUsed; }
    static uint64_t totalKills();

    static void ResetClassState();
};
