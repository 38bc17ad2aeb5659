#pragma once

#include <cstdint>
#include <vector>

#include "Script/GameManager.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Routine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Template.h"

// The wave director: the game clock, the difficulty table, waves on a shrinking interval, the
// spawning operations and the debug keys.
//
// Spawn points are scene data. Without any, every spawning operation still plays its sound but
// places nothing; an entry whose object is gone places nothing when it is drawn. A missing enemy
// template or an empty pickup slot likewise places nothing. The spawn-point draws are made all
// the same, so the random sequence does not depend on which assets happen to exist.
class Spawn : public engine::Component {
    ENGINE_COMPONENT(Spawn, engine::Component)
public:
    static void Describe(engine::TypeBuilder<Spawn>& t);

    // ---- designer fields ----
    std::vector<engine::Handle<engine::SceneObject>> sp;  // spawn points
    const engine::Template* Brain = nullptr;              // the enemy template

    // ---- wave clock of this director ----
    float Timer = 0.f;     // seconds since the last wave
    float EndTimer = 8.f;  // current wave interval, rewritten every frame from the difficulty table

    // ---- class-wide: the game clock and the difficulty level it gives ----
    static double TotalTimer;
    static uint32_t TotalLevel;  // written only by the wave director
    static void SetTotalTimer(double value) { TotalTimer = value; }

    void OnTick() override;

    // Ends every running custom spawn after its current enemy; the next SpawnBrian lifts it.
    void StopSpawning() { isSpawning = false; }
    bool spawning() const { return isSpawning; }

    void SpawnEnemy(int num, bool isSuper, bool isZombie, bool isSteve, GameManager::ArmorType EnemyArmor);
    void SpawnProp(int num, GameManager::PropType type);
    // spawnInterval is in milliseconds.
    void SpawnBrian(int num, float row, float column, int hp, float size, float speed, float spawnInterval,
                    int damage, int armorhp, bool israndom, bool isSuper, bool isShowHp, bool isZombie,
                    bool isSteve, bool isHypnotized, GameManager::ArmorType armor);
    engine::Routine SpawnWithInterval(int num, float row, float column, int hp, float size, float speed,
                                      float spawnInterval, int damage, int armorhp, bool israndom,
                                      bool isSuper, bool isShowHp, bool isZombie, bool isSteve,
                                      bool isHypnotized, GameManager::ArmorType armor);

    // Difficulty level and wave interval for a game-clock value.
    struct Difficulty {
        uint32_t level;
        float interval;
    };
    static Difficulty DifficultyAt(double totalTimer);

    // Puts the class-wide values back to their start-of-process state.
    static void ResetClassState();

private:
    void ReleaseWave(double t);
    void DebugKeys();
    // The spawn point of a drawn index, or null when that entry's object is gone.
    engine::SceneObject* SpawnPoint(int index) const;
    // One enemy of a custom spawn: the i-th of its routine.
    void SpawnCustom(int32_t i, float row, float column, int hp, float size, float speed, int damage,
                     int armorhp, bool israndom, bool isSuper, bool isShowHp, bool isZombie, bool isSteve,
                     bool isHypnotized, GameManager::ArmorType armor);

    bool isSpawning = true;
};
