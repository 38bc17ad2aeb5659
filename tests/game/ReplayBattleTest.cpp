// A whole battle played from an input script and recorded (cards, pickups, plants, a pause, a
// defeat and the quick restart), then replayed into a fresh world: the same world hash every
// second and at the end.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BattleSceneFixture.h"
#include "RunStart.h"
#include "Script/Prop/Fertilizer.h"
#include "Script/Prop/Plant.h"
#include "Script/Prop/Present.h"
#include "Script/Prop/Taco.h"
#include "Script/Prop/Vase.h"
#include "Script/UI/Pause.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/replay/ReplayPlayer.h"
#include "engine/replay/ReplayRecorder.h"
#include "engine/replay/WorldHash.h"

namespace {

constexpr const char* kScript = ARENA_SOURCE_ASSETS "/../tests/sim/replay-battle.input";
constexpr int kSeed = 21;
constexpr double kSeconds = 40;

size_t Pickups(engine::World& w) {
    return w.CountOfType<Taco>() + w.CountOfType<Fertilizer>() + w.CountOfType<Present>() +
           w.CountOfType<Vase>();
}

struct Seen {
    bool cardBought = false, pickupUsed = false, planted = false, paused = false, defeated = false,
         restarted = false;
};

class ReplayBattleTest : public battlescene::Fixture {
protected:
    ReplayBattleTest() : battlescene::Fixture(kSeed) {}

    RunStart start{"arena-sim", "SampleScene", -1, -1, 100000, ""};

    // Runs kSeconds through `before` (the step) and hashes each whole second and the end.
    std::vector<uint64_t> Play(engine::World& w, const std::function<std::optional<float>()>& before,
                               Seen* seen) {
        std::vector<uint64_t> hashes;
        RunStartApplier applier(start);
        double next = 1;
        size_t pickups = 0;
        uint32_t sun = 0;
        bool wasDead = false;
        while (std::optional<float> step = before()) {
            applier.BeforeFrame();
            w.Step(*step);
            if (w.clock().unscaledTime + 1e-6 >= next) {
                hashes.push_back(engine::HashWorld(w));
                next += 1;
            }
            if (!seen) continue;
            const bool dead = GameManager::gameState == GameManager::GameStateType::Dead;
            // A card's price, not debug mode's new 10000 sun.
            seen->cardBought |= GameManager::Sun < sun && sun - GameManager::Sun < 50000 && !dead;
            seen->pickupUsed |= Pickups(w) < pickups;
            seen->planted |= w.CountOfType<Plant>() > 0;
            seen->paused |= Pause::isPause;
            seen->defeated |= dead;
            seen->restarted |= wasDead && !dead;
            wasDead = dead;
            pickups = Pickups(w);
            sun = GameManager::Sun;
        }
        hashes.push_back(engine::HashWorld(w));
        return hashes;
    }
};

TEST_F(ReplayBattleTest, AScriptedBattleReplaysToTheSameWorld) {
    engine::Replay recording;
    std::vector<uint64_t> recorded;
    Seen seen;
    {
        // Its own world, gone before the replay starts, as a recording process would be.
        engine::World recordWorld;
        engine::AssetDatabase::Default().AttachTo(recordWorld);
        recordWorld.input().SetScript(
            std::make_unique<engine::ScriptedInput>(engine::ScriptedInput::ParseFile(kScript)));
        engine::Replay header;
        header.seed = kSeed;
        start.WriteTo(header);
        engine::ReplayRecorder recorder(recordWorld, header);
        ASSERT_TRUE(recordWorld.LoadSceneNow("SampleScene"));
        int frames = 0;
        recorded = Play(
            recordWorld,
            [&]() -> std::optional<float> {
                if (frames++ >= kSeconds * 60) return std::nullopt;
                return battlescene::kStep;
            },
            &seen);
        recording = recorder.replay();
    }
    EXPECT_TRUE(seen.cardBought);
    EXPECT_TRUE(seen.pickupUsed);
    EXPECT_TRUE(seen.planted);
    EXPECT_TRUE(seen.paused);
    EXPECT_TRUE(seen.defeated);
    EXPECT_TRUE(seen.restarted);

    // A fresh world from the recording alone: no script, the recorded seed and start.
    engine::ClassState::ResetAll();
    engine::Random::InitState(recording.seed);
    engine::World again;
    engine::AssetDatabase::Default().AttachTo(again);
    std::string error;
    std::optional<RunStart> recordedStart = RunStart::ReadFrom(recording, error);
    ASSERT_TRUE(recordedStart) << error;
    start = *recordedStart;
    engine::ReplayPlayer player(again, recording);
    player.ApplyStart();
    ASSERT_TRUE(again.LoadSceneNow(start.scene));
    EXPECT_EQ(Play(
                  again, [&] { return player.BeforeFrame(); }, nullptr),
              recorded);
}

}  // namespace
