/*
 * Drives the battle clock and turns it into difficulty and waves of enemies and props. Each tick
 * OnTick advances the timers, looks up the stage and wave interval for the total time, and calls
 * ReleaseWave when the interval has passed. A wave rolls for props, then draws group sizes from
 * the band for that time and passes them to SpawnEnemy. SpawnBrian is a separate way in: it starts
 * a routine that places custom enemies with given stats one by one. TotalTimer and TotalLevel are
 * static, so score and rewards elsewhere read the same clock.
 */
#include "Script/Spawn.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "Script/Enemy/Brain.h"
#include "Script/Player/Player.h"
#include "Script/Prop/DayNightCycle.h"
#include "Script/Prop/Vase.h"
#include "SoundIds.h"
#include "engine/core/ClassState.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"

using engine::Random;
using engine::SceneObject;
using engine::Vec3;
using ArmorType = GameManager::ArmorType;
using PropType = GameManager::PropType;

double Spawn::TotalTimer = 0.0;
uint32_t Spawn::TotalLevel = 0;

namespace {

constexpr int kSpawnSound = sfx::Spawn;
constexpr float kSpawnVolume = 0.5f;

struct DifficultyRow {
    double upTo;  // the row holds for t <= upTo
    Spawn::Difficulty value;
};

constexpr double kForever = std::numeric_limits<double>::infinity();

// Limits are inclusive: at exactly 300 s the level is still 0 with a wave every 6 s, and just
// after that it is 1 with a wave every 5 s. The infinite last row catches the rest.
constexpr std::array<DifficultyRow, 7> kDifficulty = {{
    {300, {0, 6.f}},
    {600, {1, 5.f}},
    {1200, {2, 3.5f}},
    {3600, {3, 2.33f}},
    {7200, {4, 1.5f}},
    {14400, {5, 0.75f}},
    {kForever, {6, 0.25f}},
}};

// A group size: a fixed number, or a draw N[min, max).
struct Count {
    int min;
    int max;
    bool fixed;
    // The upper bound is exclusive, so N(1, 3) gives 1 or 2 and N(0, 2) may give none. A fixed
    // count uses no random draw, which matters to the sequence of later draws.
    int Draw() const { return fixed ? min : Random::RangeInt(min, max); }
};
constexpr Count One{1, 1, true};
constexpr Count N(int min, int max) {
    return {min, max, false};
}

// Negative on purpose: ReleaseWave then skips the super roll altogether, whereas a chance of 0
// would still use up a draw.
constexpr float kNeverSuper = -1.f;

// A group that comes with probability `chance`; its super draw, if any, follows its count.
struct ChanceGroup {
    float chance;
    Count count;
    bool zombie;
    ArmorType armor;
    float superChance;
};

struct NightGroup {
    float chance;
    Count count;
};

struct Band {
    double upTo;  // the band holds for t <= upTo
    Count normal;
    bool hasSuper;
    Count super;
    std::vector<ChanceGroup> chances;
    bool hasNight;
    NightGroup night;
};

// The wave bands are not the difficulty table's: the enemy mix changes at other times.
const std::vector<Band>& Bands() {
    // Built once, on first use. Rows must stay in ascending order of upTo, as RowFor stops at the
    // first match. The first one reads: up to 300 s, one or two plain enemies, and a 1% chance of
    // a single zombie.
    static const std::vector<Band> bands = {
        {300, N(1, 3), false, {}, {{0.01f, One, true, ArmorType::None, kNeverSuper}}, false, {}},
        {600,
         N(2, 4),
         true,
         N(0, 2),
         {{0.015f, N(1, 3), true, ArmorType::None, kNeverSuper},
          {0.03f, N(1, 3), false, ArmorType::Cone, 0.2f}},
         true,
         {0.08f, N(1, 4)}},
        {2000,
         N(3, 6),
         true,
         N(1, 3),
         {{0.03f, N(1, 4), true, ArmorType::None, 0.01f},
          {0.05f, N(1, 4), false, ArmorType::Cone, 0.25f},
          {0.01f, One, false, ArmorType::Bucket, 0.2f}},
         true,
         {0.1f, N(2, 4)}},
        {5000,
         N(3, 9),
         true,
         N(1, 4),
         {{0.05f, N(2, 5), true, ArmorType::None, 0.025f},
          {0.1f, N(2, 5), false, ArmorType::Cone, 0.3f},
          {0.03f, N(1, 4), false, ArmorType::Bucket, 0.25f}},
         true,
         {0.12f, N(2, 5)}},
        {10000,
         N(4, 12),
         true,
         N(2, 5),
         {{0.03f, N(1, 3), true, ArmorType::None, 0.055f},
          {0.05f, N(1, 3), false, ArmorType::Cone, 0.5f},
          {0.05f, N(2, 5), false, ArmorType::Bucket, 0.35f}},
         true,
         {0.08f, N(1, 5)}},
        {kForever,
         N(6, 16),
         true,
         N(3, 7),
         {{0.01f, One, true, ArmorType::None, 0.85f},
          {0.03f, N(1, 3), false, ArmorType::Cone, 0.75f},
          {0.1f, N(3, 7), false, ArmorType::Bucket, 0.5f},
          {0.01f, N(1, 3), false, ArmorType::Screendoor, 0.75f}},
         true,
         {0.05f, N(1, 5)}},
    };
    return bands;
}

// A clock that compares with nothing (NaN) falls through to the last row.
template <class Rows>
const auto& RowFor(const Rows& rows, double t) {
    for (const auto& row : rows)
        if (t <= row.upTo) return row;
    // Needs at least one row; both tables end with an infinite limit.
    return rows.back();
}

}  // namespace

void Spawn::Describe(engine::TypeBuilder<Spawn>& t) {
    t.Field("sp", &Spawn::sp);
    t.Field("Brain", &Spawn::Brain);
    t.Method("StopSpawning", &Spawn::StopSpawning);
}

Spawn::Difficulty Spawn::DifficultyAt(double totalTimer) {
    return RowFor(kDifficulty, totalTimer).value;
}

void Spawn::ResetClassState() {
    TotalTimer = 0.0;
    TotalLevel = 0;
}

void Spawn::OnTick() {
    // Debug mode holds both clocks still, so the stage stays put and the keys below do the
    // spawning.
    if (!GameManager::DebugMode) {
        float dt = engine::Time::deltaTime();
        Timer += dt;
        TotalTimer += dt;
    }

    // Looked up after the clock has moved and before the wave check, so a wave uses the interval
    // of the current stage.
    Difficulty d = DifficultyAt(TotalTimer);
    TotalLevel = d.level;
    EndTimer = d.interval;

    if (Timer >= EndTimer) ReleaseWave(TotalTimer);

    if (GameManager::DebugMode) DebugKeys();
}

void Spawn::ReleaseWave(double t) {
    // Restarts from zero and drops the overshoot: a wave due at 6 s but released at 6.02 s puts
    // the next one 6 s later, not 5.98 s. At most one wave leaves per tick.
    Timer = 0.f;

    // The draw is 0 to 99 and the limit inclusive, so these are chances of 12%, 5% and 2%. The
    // rolls are independent, and one wave can bring several props.
    if (Random::RangeInt(0, 100) <= 11) SpawnProp(1, PropType::Fertilizer);
    if (Random::RangeInt(0, 100) <= 4) SpawnProp(1, PropType::Taco);
    if (Random::RangeInt(0, 100) <= 1) SpawnProp(1, PropType::Vase);

    const Band& band = RowFor(Bands(), t);
    SpawnEnemy(band.normal.Draw(), false, false, false, ArmorType::None);
    // The count may be zero here; SpawnEnemy then creates nothing but still plays its sound.
    if (band.hasSuper) SpawnEnemy(band.super.Draw(), true, false, false, ArmorType::None);
    for (const ChanceGroup& g : band.chances) {
        if (Random::value() > g.chance) continue;
        int count = g.count.Draw();
        // Rolled once for the group, so its members are super together or not at all. With 0.2,
        // one cone group in five is super.
        bool super = g.superChance >= 0.f && Random::value() <= g.superChance;
        SpawnEnemy(count, super, g.zombie, false, g.armor);
    }
    // The night is only consulted once the chance has come up, and the size only drawn at night.
    if (band.hasNight && Random::value() <= band.night.chance && DayNightCycle::isNight)
        SpawnEnemy(band.night.count.Draw(), false, false, true, ArmorType::None);
}

void Spawn::DebugKeys() {
    using engine::KeyCode;
    namespace input = engine::input;

    // The keys form one chain, so a tick handles the first match and ignores other keys pressed
    // with it.
    if (input::KeyPressed(KeyCode::RightAlt)) {
        // Named draws: the order of the arguments below must not decide the order of the draws.
        int num = Random::RangeInt(1, 6);
        int row = Random::RangeInt(0, 6);
        int hp = Random::RangeInt(100, 100000);
        float size = Random::RangeFloat(1.f, 5.f);
        float speed = Random::RangeFloat(1.f, 5.f);
        int spawnInterval = Random::RangeInt(100, 5000);
        int damage = Random::RangeInt(10, 100000);
        int armorhp = Random::RangeInt(75, 75000);
        bool isSuper = Random::value() <= 0.25f;
        bool isZombie = Random::value() <= 0.25f;
        SpawnBrian(num, static_cast<float>(row), 0.f, hp, size, speed, static_cast<float>(spawnInterval),
                   damage, armorhp, true, isSuper, true, isZombie, false, false, ArmorType::None);
    } else if (input::KeyPressed(KeyCode::Delete)) {
        SpawnProp(Random::RangeInt(1, 5), PropType::Fertilizer);
        SpawnProp(Random::RangeInt(1, 5), PropType::Taco);
        SpawnProp(Random::RangeInt(1, 5), PropType::Vase);
    } else if (input::KeyPressed(KeyCode::Z) && engine::Time::timeScale() != 0.f) {
        SpawnProp(1, PropType::Vase);
        // Reaches each vase tagged as a supply, including those already drifting before this key
        // press, not just the new one.
        for (SceneObject* supply : sceneObject().world().FindAllWithTag("Supply"))
            if (Vase* vase = supply->GetComponent<Vase>()) vase->ChangeAppearance(true);
    } else if (input::KeyPressed(KeyCode::RightShift)) {
        SpawnEnemy(5, false, false, false, ArmorType::None);
    } else if (input::KeyPressed(KeyCode::PageUp)) {
        // Divides before multiplying, which keeps the product small and drops the remainder: a
        // maximum of 250 gives 2 * 7 = 14.
        Player::CurExp = (Player::CurMaxExp / 100u) * 7u;
    } else if (input::KeyPressed(KeyCode::PageDown)) {
        // One point short of the maximum, so the next gain completes it.
        Player::CurExp = Player::CurMaxExp - 1u;
    } else if (input::KeyPressed(KeyCode::End)) {
        Player::CurExp = Player::CurExp == 0u ? 100u : Player::CurExp * 10000u;
    }
}

SceneObject* Spawn::SpawnPoint(int index) const {
    // An index outside the list gives null, as does a point whose object is gone; callers treat
    // both as nothing to spawn at.
    if (index < 0 || static_cast<size_t>(index) >= sp.size()) return nullptr;
    return sp[static_cast<size_t>(index)].get();
}

void Spawn::SpawnEnemy(int num, bool isSuper, bool isZombie, bool isSteve, ArmorType EnemyArmor) {
    // Played once per call, ahead of the loop, so a group of any size makes a single sound.
    GameManager::PlaySound(kSpawnSound, kSpawnVolume);
    if (sp.empty()) return;
    const int points = static_cast<int>(sp.size());
    for (int k = 0; k < num; ++k) {
        int a = Random::RangeInt(0, points);
        SceneObject* point = SpawnPoint(a);
        // A missing point is not drawn again, so the group may come out smaller than num.
        if (!point) continue;
        // Within this class `Brain` is the member template, which is why the component type below
        // is written `::Brain`.
        SceneObject* g = engine::Instantiate(Brain, point->transform().position(), Vec3{});
        if (!g) continue;
        // Before the enemy's activation, which derives its stats from these.
        if (auto* enemy = g->GetComponent<::Brain>()) {
            enemy->isSuper = isSuper;
            enemy->isZombie = isZombie;
            enemy->isSteve = isSteve;
            enemy->armortype = EnemyArmor;
        }
        // The order rises with the point's index, and a zombie sits one step above others from the
        // same point: index 3 gives 5, or 6 for a zombie.
        if (auto* renderer = g->GetComponent<engine::SpriteRenderer>())
            renderer->sortingOrder = a + 2 + (isZombie ? 1 : 0);
    }
}

void Spawn::SpawnProp(int num, PropType type) {
    GameManager::PlaySound(kSpawnSound, kSpawnVolume);
    if (sp.empty()) return;
    const auto slot = static_cast<size_t>(type);
    // A type without an entry in Props yields null instead of an access past the end.
    const engine::Template* prop = slot < GameManager::Props.size() ? GameManager::Props[slot] : nullptr;
    const int points = static_cast<int>(sp.size());
    for (int k = 0; k < num; ++k) {
        int a = Random::RangeInt(0, points);
        if (SceneObject* point = SpawnPoint(a))
            engine::Instantiate(prop, point->transform().position(), Vec3{});
    }
}

void Spawn::SpawnBrian(int num, float row, float column, int hp, float size, float speed, float spawnInterval,
                       int damage, int armorhp, bool israndom, bool isSuper, bool isShowHp, bool isZombie,
                       bool isSteve, bool isHypnotized, ArmorType armor) {
    // Set before the routine starts, because its loop tests the flag ahead of the first enemy.
    isSpawning = true;
    GameManager::PlaySound(kSpawnSound, kSpawnVolume);
    StartRoutine(SpawnWithInterval(num, row, column, hp, size, speed, spawnInterval, damage, armorhp,
                                   israndom, isSuper, isShowHp, isZombie, isSteve, isHypnotized, armor));
}

engine::Routine Spawn::SpawnWithInterval(int num, float row, float column, int hp, float size, float speed,
                                         float spawnInterval, int damage, int armorhp, bool israndom,
                                         bool isSuper, bool isShowHp, bool isZombie, bool isSteve,
                                         bool isHypnotized, ArmorType armor) {
    // A NaN interval would never come due and leave the routine waiting for ever.
    const float wait = std::isnan(spawnInterval) ? 0.f : spawnInterval / 1000.f;
    // The flag is read again after each wait, so clearing it ends the batch before the next enemy,
    // while those already placed stay.
    for (int32_t i = 0; i < num && isSpawning; ++i) {
        SpawnCustom(i, row, column, hp, size, speed, damage, armorhp, israndom, isSuper, isShowHp, isZombie,
                    isSteve, isHypnotized, armor);
        co_await engine::WaitSeconds(wait);
        // Keeps successive enemies at least a frame apart even when the interval is zero, so a
        // large batch is spread out.
        co_await engine::NextFrame();
    }
    // The routine outlasts its last enemy by a second wait: three enemies at 2000 ms take about 8
    // s from the first one to the end.
    co_await engine::WaitSeconds(wait);
}

void Spawn::SpawnCustom(int32_t i, float row, float column, int hp, float size, float speed, int damage,
                        int armorhp, bool israndom, bool isSuper, bool isShowHp, bool isZombie, bool isSteve,
                        bool isHypnotized, ArmorType armor) {
    if (sp.empty()) return;
    const int points = static_cast<int>(sp.size());
    // Stays at the first point when the row is NaN or infinite. A finite row is truncated and
    // clamped: with six points, 2.9 gives 2, -3 gives 0 and 99 gives 5.
    int b = 0;
    if (israndom) {
        b = Random::RangeInt(0, points);
    } else if (std::isfinite(row)) {
        // Clamped before the conversion, so a huge row cannot overflow the integer.
        b = static_cast<int>(
            std::clamp(std::trunc(static_cast<double>(row)), 0.0, static_cast<double>(points - 1)));
    }
    SceneObject* point = SpawnPoint(b);
    if (!point) return;

    Vec3 at = point->transform().position();
    // The row chooses the spawn point, while the column shifts the enemy sideways from it in world
    // units.
    SceneObject* g = engine::Instantiate(Brain, Vec3{at.x + column, at.y, at.z}, Vec3{});
    if (!g) return;

    // Marked custom before its activation, so the enemy keeps exactly these values.
    if (auto* enemy = g->GetComponent<::Brain>()) {
        enemy->isSuper = isSuper;
        enemy->isCustom = true;
        // Maximum and current value are set together, so the enemy starts at full health; armour
        // below follows the same rule.
        enemy->Health = enemy->currentHealth = static_cast<float>(hp);
        enemy->SetSize(size);
        enemy->Speed = speed;
        enemy->Damage = damage;
        enemy->ArmorHealth = enemy->ArmorcurrentHealth = static_cast<float>(armorhp);
        enemy->isShowHp = isShowHp;
        enemy->isZombie = isZombie;
        enemy->isSteve = isSteve;
        enemy->ChangeHypnotized(isHypnotized);
        enemy->armortype = armor;
    }
    if (auto* renderer = g->GetComponent<engine::SpriteRenderer>()) {
        renderer->sortingLayerName = "Enemy";
        // Adding i stacks a batch in order of arrival: the fourth enemy (i = 3) at point 2 gets 7.
        renderer->sortingOrder = b + i + 2;
    }
}

namespace {
// The initialiser is there for its side effect, handing ResetClassState to the engine so the
// static clock and level can be cleared.
const bool kClassStateRegistered = engine::ClassState::Register(&Spawn::ResetClassState);
}  // namespace
