/*
 * Turns the game's class-wide counters and a census of the world into a JSON report. Each frame
 * passes through AfterFrame, which adds up earnings, notes the first game over and takes the
 * samples that are due. Finish runs that step once more, closes the sample list and fills in the
 * rest of the summary, so Json is complete only after it.
 */
#include "RunReport.h"

#include <fmt/format.h>

#include <cmath>

#include "Script/GameManager.h"
#include "Script/Player/House.h"
#include "Script/Player/Player.h"
#include "Script/ReStart.h"
#include "Script/Spawn.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

namespace {

// Sums over the tags, leaving out objects that are inactive or already being destroyed.
size_t Tagged(const engine::World& world, std::initializer_list<const char*> tags) {
    size_t n = 0;
    for (const char* tag : tags)
        for (const engine::SceneObject* o : world.AllWithTag(tag))
            if (o->activeInHierarchy() && !o->destroying()) ++n;
    return n;
}

// Health of the first tagged object that really carries a House; 0 when there is none.
float HouseHealth(const engine::World& world) {
    for (engine::SceneObject* o : world.AllWithTag("House"))
        if (const House* h = o->GetComponent<House>()) return h->currentHealth;
    return 0.f;
}

// Times to the millisecond: the frame step's rounding noise says nothing.
double Ms(double seconds) {
    return std::round(seconds * 1000.0) / 1000.0;
}

// Spending moves sun from one term to the other and leaves the sum alone: 100 in hand and 0 spent
// becomes 75 and 25, still 100. Only a gain raises it. A negative spend counts as 0, which keeps
// the unsigned sum from wrapping.
uint64_t Purse() {
    const int64_t spent = GameManager::Spend > 0 ? GameManager::Spend : 0;
    return GameManager::Sun + static_cast<uint64_t>(spent);
}

}  // namespace

RunReport::Sample RunReport::Take(engine::World& world, double elapsed) const {
    Sample s;
    s.t = elapsed;
    s.clock = Spawn::TotalTimer;
    s.level = Spawn::TotalLevel;
    s.enemies = Tagged(world, {"Enemy"});
    s.projectiles = Tagged(world, {"Bullet", "Penetrating-Bullet"});
    s.pickups = Tagged(world, {"Supply"});
    s.plants = Tagged(world, {"Plant", "PlayerClone", "Satellite"});
    s.sun = GameManager::Sun;
    s.spend = GameManager::Spend;
    s.damage = -static_cast<double>(GameManager::BulletDamage);
    s.playerLevel = Player::CurLevel;
    s.health = Player::CurHp;
    s.maxHealth = Player::MaxHp;
    s.houseHealth = HouseHealth(world);
    s.cardsUsed = RunTally::cardsUsed;
    return s;
}

void RunReport::AfterFrame(engine::World& world, double elapsed) {
    const uint64_t purse = Purse();
    // The first frame sets the starting sun: that is a gift, not an earning.
    if (started_ && purse > lastPurse_) summary_.sunEarned += purse - lastPurse_;
    started_ = true;
    lastPurse_ = purse;
    // Latched on the first dead frame, so later frames cannot move the survival time.
    if (!summary_.gameOver && GameManager::gameState == GameManager::GameStateType::Dead) {
        summary_.gameOver = true;
        summary_.survival = elapsed;
    }
    // The margin absorbs rounding in the summed time. A long frame fills every second it crossed
    // with the same state: with 1.0 due, a frame ending at 2.5 adds two samples, both at 2.5.
    while (elapsed + 1e-9 >= nextSample_) {
        samples_.push_back(Take(world, elapsed));
        nextSample_ += 1.0;
    }
}

// Moves the baseline past sun just added, so the next frame does not count it: after a gift of 500
// on 100, that frame compares with 600.
void RunReport::Rebase() {
    lastPurse_ = Purse();
}

void RunReport::Finish(engine::World& world, double elapsed) {
    // The run may end on the very frame of the game over.
    AfterFrame(world, elapsed);
    // Adds the end state unless a sample already stands there: a run of 2.5 seconds last sampled
    // at 2.0 gets one more at 2.5.
    if (samples_.empty() || samples_.back().t < elapsed - 1e-9) samples_.push_back(Take(world, elapsed));
    if (!summary_.gameOver) summary_.survival = elapsed;
    // After a game over the score already stored is used; a run that is still going has its score
    // computed now.
    summary_.score = summary_.gameOver ? ReStart::GameScore : ReStart::ComputeScore();
    summary_.kills = RunTally::kills;
    summary_.sunSpent = GameManager::Spend;
}

std::string RunReport::Json() const {
    std::string out = "{\n  \"samples\": [\n";
    for (size_t i = 0; i < samples_.size(); ++i) {
        const Sample& s = samples_[i];
        out += fmt::format(
            "    {{\"t\": {}, \"clock\": {}, \"level\": {}, \"enemies\": {}, \"projectiles\": {}, "
            "\"pickups\": {}, \"plants\": {}, \"sun\": {}, \"spend\": {}, \"damage\": {}, "
            "\"playerLevel\": {}, \"health\": {}, \"maxHealth\": {}, \"houseHealth\": {}, "
            "\"cardsUsed\": {}}}{}\n",
            Ms(s.t), Ms(s.clock), s.level, s.enemies, s.projectiles, s.pickups, s.plants, s.sun, s.spend,
            s.damage, s.playerLevel, s.health, s.maxHealth, s.houseHealth, s.cardsUsed,
            i + 1 < samples_.size() ? "," : "");
    }
    const Summary& m = summary_;
    out += "  ],\n  \"summary\": {\n";
    out += fmt::format(
        "    \"seed\": {},\n    \"startClock\": {},\n    \"survival\": {},\n    \"gameOver\": {},\n", m.seed,
        Ms(m.startClock), Ms(m.survival), m.gameOver ? "true" : "false");
    out += fmt::format("    \"score\": {},\n    \"sunEarned\": {},\n    \"sunSpent\": {},\n", m.score,
                       m.sunEarned, m.sunSpent);
    out += "    \"kills\": {";
    for (int k = 0; k < RunTally::kEnemyKinds; ++k)
        out += fmt::format("{}\"{}\": {}", k ? ", " : "",
                           RunTally::KindName(static_cast<RunTally::EnemyKind>(k)), m.kills[k]);
    out += "}\n  }\n}\n";
    return out;
}
