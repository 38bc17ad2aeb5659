// One whole battle through the real battle scene, headless: the player steers and fires with
// scripted keys, enemies die and pay, the level rises; then the house falls, a revive lets the
// battle go on, the house falls again and the quick restart brings a fresh battle. A second case
// plays the character with a gamepad and with the mouse.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "BattleSceneFixture.h"
#include "engine/core/Format.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/platform/Platform.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

using engine::KeyCode;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

using battlescene::kStep;
constexpr int kFramesPerSecond = 60;

class BattleScenarioTest : public battlescene::Fixture {
protected:
    BattleScenarioTest() : Fixture(20240617) {}

    void SetUp() override {
        Fixture::SetUp();
        world.platform().screen().ReportWindow(1280, 720, engine::FullScreenMode::Windowed);
        ASSERT_TRUE(world.LoadSceneNow("SampleScene"));
    }

    // Holds a key down or lets it go, sending only the changes, as a keyboard does.
    void Hold(KeyCode key, bool down) {
        bool& held = key == KeyCode::W ? holdingW_ : key == KeyCode::S ? holdingS_ : holdingJ_;
        if (held == down) return;
        world.input().QueueKey(key, down);
        held = down;
    }
    // Up or down towards a height, a little dead band around it so the character settles.
    void SteerTo(float y) {
        const float at = character()->transform().position().y;
        Hold(KeyCode::W, at < y - 0.1f);
        Hold(KeyCode::S, at > y + 0.1f);
    }

    // Runs frames and counts the ordinary shots that appeared in them.
    size_t ShotsFiredIn(int frames) {
        std::set<uint64_t> seen, fresh;
        auto key = [](engine::ObjectId id) { return (uint64_t{id.generation} << 32) | id.index; };
        for (SceneObject* g : world.FindAllWithTag("Bullet")) seen.insert(key(g->id()));
        for (int i = 0; i < frames; ++i) {
            Frame();
            for (SceneObject* g : world.FindAllWithTag("Bullet"))
                if (!seen.count(key(g->id()))) fresh.insert(key(g->id()));
        }
        return fresh.size();
    }

    SceneObject* character() const { return world.FindWithTag("Player"); }
    House* house() const { return House::instance.get(); }
    ReStart* panel() const { return ReStart::instance.get(); }

    // The foremost enemy: the one closest to the house.
    const Brain* Foremost() const {
        const Brain* best = nullptr;
        for (const Brain* b : world.FindComponents<Brain>())
            if (!best || b->transform().position().x < best->transform().position().x) best = b;
        return best;
    }

    // A left click in the middle of an interface element, as the mouse makes it.
    void ClickOn(const char* path) {
        SceneObject* target = world.Find(path);
        ASSERT_NE(target, nullptr) << path;
        const engine::Rect r = target->GetComponent<engine::RectTransform>()->screenRect();
        world.input().QueueMouseMove({r.x + r.width / 2, r.y + r.height / 2});
        Frame();
        world.input().QueueMouseButton(0, true);
        Frame();
        world.input().QueueMouseButton(0, false);
        Frame();
    }
    static constexpr const char* kRestartButton = "ReStart/ReStartUI/Window/RestartButton";

    // Stops firing, gets out of the lanes' way, leaves the house a few points and sends a wave at
    // it; runs until the game-over panel is up.
    void LetTheHouseFall() {
        Hold(KeyCode::J, false);
        Hold(KeyCode::S, false);
        Hold(KeyCode::W, true);
        House* h = house();
        ASSERT_NE(h, nullptr);
        h->ChangeHealth(5.f - h->currentHealth);
        world.FindComponent<Spawn>()->SpawnEnemy(12, false, false, false, GameManager::ArmorType::None);
        for (int i = 0;
             i < 30 * kFramesPerSecond && GameManager::gameState != GameManager::GameStateType::Dead; ++i)
            Frame();
        ASSERT_EQ(GameManager::gameState, GameManager::GameStateType::Dead) << "the house never fell";
        Hold(KeyCode::W, false);
    }

    void ExpectPanelUp(const std::string& bottomLine) {
        ReStart* p = panel();
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(p->ReStartUI->activeSelf());
        EXPECT_EQ(p->ReStartText->text, fmt::format("555,您于<color=yellow>{}秒</color>失败了!",
                                                    engine::fmtx::FormatFixed(Spawn::TotalTimer, 2)));
        EXPECT_EQ(p->BottomText->text, bottomLine);
        EXPECT_GT(ReStart::GameScore, 0u);
        EXPECT_EQ(p->ScoreText->text.rfind("分数:<color=", 0), 0u) << p->ScoreText->text;
        EXPECT_NE(p->ScoreText->text.find(fmt::format(">{}</color>", ReStart::GameScore)), std::string::npos)
            << p->ScoreText->text;
        // A fallen house keeps the designed picture; only a fallen character shows the phonograph.
        EXPECT_EQ(p->ReStartImage->sprite, world.assets()->LoadSprite("Images/House"));
        EXPECT_EQ(engine::Time::timeScale(), 0.f);
        EXPECT_EQ(GameManager::gameState, GameManager::GameStateType::Dead);
        EXPECT_FLOAT_EQ(house()->currentHealth, 0.f);
    }

private:
    bool holdingW_ = false;
    bool holdingS_ = false;
    bool holdingJ_ = false;
};

TEST_F(BattleScenarioTest, AWholeBattleFightsLevelsUpFallsRevivesFallsAgainAndStartsOver) {
    GameManager::reviveCount = 1;  // one revive in hand, as from a revive vase
    GameManager::Spend = 1500;     // sun spent on cards, which no restart gives back
    const engine::ObjectId firstManager = GameManager::instance->sceneObject().id();
    SceneObject* hero = character();
    ASSERT_NE(hero, nullptr);
    const engine::ObjectId heroId = hero->id();
    Player* player = hero->GetComponent<Player>();

    // ---- the fight: fire held, the character steered into the lane of the foremost enemy -----
    Hold(KeyCode::J, true);
    float lowest = std::numeric_limits<float>::max(), highest = std::numeric_limits<float>::lowest();
    uint32_t sunRaises = 0, expRaises = 0, lastSun = 0, lastExp = 0;
    size_t mostShots = 0;
    for (int i = 0; i < 240 * kFramesPerSecond && Player::CurLevel < 1; ++i) {
        if (const Brain* enemy = Foremost())
            SteerTo(enemy->transform().position().y - 0.25f);  // the muzzle is a quarter above
        Frame();
        ASSERT_EQ(GameManager::gameState, GameManager::GameStateType::Playing) << "the battle ended early";
        const float y = hero->transform().position().y;
        lowest = std::min(lowest, y);
        highest = std::max(highest, y);
        if (GameManager::Sun > lastSun) ++sunRaises;
        if (Player::CurExp > lastExp) ++expRaises;
        lastSun = GameManager::Sun;
        lastExp = Player::CurExp;
        mostShots = std::max(mostShots, world.CountWithTag("Bullet"));
    }
    ASSERT_GE(Player::CurLevel, 1u) << "no level gained in four minutes of fire";
    EXPECT_EQ(player->Level, Player::CurLevel);
    EXPECT_EQ(player->LevelText->text, std::to_string(Player::CurLevel));
    EXPECT_EQ(player->Exp, 500u);  // the threshold of level 1
    EXPECT_GE(sunRaises, 2u);      // enemies paid, more than once
    EXPECT_GE(expRaises, 2u);
    EXPECT_GT(GameManager::Sun, 0u);
    EXPECT_LT(GameManager::BulletDamage, -100.f);  // more than one enemy's worth of damage dealt
    EXPECT_GT(mostShots, 10u);
    EXPECT_GT(highest - lowest, 1.f) << "the character never moved between lanes";
    EXPECT_GT(Spawn::TotalTimer, 0.0);
    EXPECT_TRUE(world.IsAlive(heroId));

    // ---- the house falls: the panel opens over a frozen battle ---------------------------------
    ASSERT_NO_FATAL_FAILURE(LetTheHouseFall());
    ExpectPanelUp("您有<color=cyan>1</color>次重生机会!");
    const double fellAt = Spawn::TotalTimer;
    std::vector<Vec3> frozen;
    for (const Brain* b : world.FindComponents<Brain>()) frozen.push_back(b->transform().position());
    Frames(30);
    EXPECT_EQ(Spawn::TotalTimer, fellAt);
    std::vector<Vec3> still;
    for (const Brain* b : world.FindComponents<Brain>()) still.push_back(b->transform().position());
    EXPECT_EQ(still, frozen) << "enemies moved while the panel was up";

    // ---- a revive: the same battle goes on with the house repaired -------------------------------
    const uint32_t sunBefore = GameManager::Sun;
    const uint32_t levelBefore = Player::CurLevel;
    ASSERT_NO_FATAL_FAILURE(ClickOn(kRestartButton));
    EXPECT_EQ(GameManager::reviveCount, 0u);
    EXPECT_FALSE(panel()->ReStartUI->activeSelf());
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
    EXPECT_EQ(GameManager::gameState, GameManager::GameStateType::Playing);
    EXPECT_GT(house()->currentHealth, 150.f);  // refilled to 200, a few walkers may already have hit
    EXPECT_TRUE(world.IsAlive(heroId)) << "a revive after a house defeat keeps the living character";
    EXPECT_EQ(world.FindAllWithTag("Player").size(), 1u);
    EXPECT_EQ(GameManager::Sun, sunBefore);
    EXPECT_EQ(Player::CurLevel, levelBefore);
    EXPECT_EQ(GameManager::instance->sceneObject().id(), firstManager);
    Frames(kFramesPerSecond);
    EXPECT_GT(Spawn::TotalTimer, fellAt) << "the clock goes on after a revive";

    // ---- the house falls again, with no revive left --------------------------------------------
    ASSERT_NO_FATAL_FAILURE(LetTheHouseFall());
    ExpectPanelUp("您已经<color=red>没有重生机会了!</color>");
    ASSERT_GT(GameManager::Sun, 0u);
    ASSERT_LT(GameManager::BulletDamage, 0.f);

    // ---- the quick restart: a fresh battle scene with a fresh game manager ----------------------
    ASSERT_NO_FATAL_FAILURE(ClickOn(kRestartButton));
    EXPECT_FALSE(world.IsAlive(firstManager));
    ASSERT_NE(GameManager::instance.get(), nullptr);
    EXPECT_NE(GameManager::instance->sceneObject().id(), firstManager);
    EXPECT_EQ(world.CountOfType<GameManager>(), 1u);
    EXPECT_EQ(world.activeScene().name, "SampleScene");
    EXPECT_EQ(GameManager::Sun, 0u);
    EXPECT_EQ(GameManager::BulletDamage, 0.f);
    EXPECT_EQ(Spawn::TotalTimer, 0.0);
    EXPECT_EQ(GameManager::Spend, 1500);
    EXPECT_EQ(GameManager::reviveCount, 0u);
    EXPECT_EQ(GameManager::gameState, GameManager::GameStateType::Playing);
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
    EXPECT_FALSE(world.IsAlive(heroId));

    Frame();
    EXPECT_EQ(world.CountOfType<Brain>(), 0u) << "the old battle's enemies survived the reload";
    EXPECT_EQ(world.FindAllWithTag("Player").size(), 1u);
    EXPECT_EQ(world.FindAllWithTag("House").size(), 1u);
    ASSERT_NE(house(), nullptr);
    EXPECT_FLOAT_EQ(house()->currentHealth, 200.f);
    ASSERT_NE(panel(), nullptr);
    EXPECT_FALSE(panel()->ReStartUI->activeSelf());
    EXPECT_NEAR(Spawn::TotalTimer, kStep, 1e-6);
    EXPECT_EQ(GameManager::Sun, 0u);
}

TEST_F(BattleScenarioTest, AGamepadAndTheMousePlayTheCharacterToo) {
    Frame();  // the shrink card's first tick lets the character move
    SceneObject* hero = character();
    ASSERT_NE(hero, nullptr);
    const Vec3 start = hero->transform().position();

    // The left stick steers, the right trigger fires: a volley every 0.05 s, one per 3 frames.
    world.input().AddFakeGamepad();
    world.input().QueueGamepadAxis(0, engine::GamepadAxis::LeftY, 1.f);
    world.input().QueueGamepadAxis(0, engine::GamepadAxis::LeftX, 1.f);
    world.input().QueueGamepadAxis(0, engine::GamepadAxis::RightTrigger, 1.f);
    EXPECT_GE(ShotsFiredIn(kFramesPerSecond / 2), 8u);
    const Vec3 moved = hero->transform().position();
    EXPECT_GT(moved.y, start.y + 0.5f);
    EXPECT_GT(moved.x, start.x + 0.3f);
    EXPECT_FALSE(Move::isOverturn);
    world.input().QueueGamepadAxis(0, engine::GamepadAxis::LeftY, 0.f);
    world.input().QueueGamepadAxis(0, engine::GamepadAxis::LeftX, -1.f);
    world.input().QueueGamepadAxis(0, engine::GamepadAxis::RightTrigger, 0.f);
    EXPECT_EQ(ShotsFiredIn(6), 0u);
    EXPECT_TRUE(Move::isOverturn) << "the stick to the left turns the character round";
    EXPECT_LT(hero->transform().localScale().x, 0.f);
    world.input().QueueGamepadAxis(0, engine::GamepadAxis::LeftX, 0.f);
    Frame();

    // The left button held over the lawn fires; held over the star button it does not.
    world.input().QueueMouseMove({900, 400});
    world.input().QueueMouseButton(0, true);
    EXPECT_GE(ShotsFiredIn(30), 8u);
    world.input().QueueMouseButton(0, false);
    Frame();

    engine::RectTransform* star = world.Find("Canvas/StarButton")->GetComponent<engine::RectTransform>();
    const engine::Rect r = star->screenRect();
    world.input().QueueMouseMove({r.x + r.width / 2, r.y + r.height / 2});
    world.input().QueueMouseButton(0, true);
    EXPECT_EQ(ShotsFiredIn(30), 0u) << "holding the star button fired volleys";
    world.input().QueueMouseButton(0, false);
    Frame();
}

}  // namespace
