// The lightning storm through the real battle scene: the storm card's button and label as the
// scene lays them out, the back-quote key and a mouse click on the card each calling a storm that
// darkens the sky, stops every enemy on the lawn and turns it to dust for its reward.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BattleSceneFixture.h"
#include "Script/Prop/Thundering.h"
#include "Script/Prop/ThunderingParticleController.h"
#include "Script/UI/Card_minus_one.h"
#include "SoundIds.h"
#include "engine/audio/AudioBackend.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

using engine::KeyCode;
using engine::SceneObject;

// Fill, Dark and the label lookup spell this path out again with a child's name at the end, so a
// renamed node has to be changed there too.
constexpr const char* kCard = "Canvas/CardBar/Slots1/Card_minus_one";

class StormSceneTest : public battlescene::Fixture {
protected:
    StormSceneTest() : Fixture(20240618) {}

    void SetUp() override {
        Fixture::SetUp();
        // The size is reported before the scene is loaded, because the layout test measures the
        // card against a window of 1280 by 720.
        world.platform().screen().ReportWindow(1280, 720, engine::FullScreenMode::Windowed);
        ASSERT_TRUE(world.LoadSceneNow("SampleScene"));
        Frames(2);
        SceneObject* button = world.Find(kCard);
        ASSERT_NE(button, nullptr);
        card = button->GetComponent<Card_minus_one>();
        // A fatal failure in SetUp keeps the test body from running, so the tests use card without
        // a null check of their own.
        ASSERT_NE(card, nullptr);
    }

    // A few ordinary walkers on the lawn, well inside it.
    std::vector<engine::ObjectId> Walkers() {
        world.FindComponent<Spawn>()->SpawnEnemy(3, false, false, false, GameManager::ArmorType::None);
        Run(1.5f);
        std::vector<engine::ObjectId> ids;
        // Ids are kept, not pointers: the storm removes these enemies, and an id can still be
        // asked about afterwards.
        for (SceneObject* e : world.FindAllWithTag("Enemy")) ids.push_back(e->id());
        return ids;
    }
    // Gives null both when the enemy is gone and when it has no Brain, so callers assert on the
    // result before they read from it.
    Brain* BrainOf(engine::ObjectId id) const {
        SceneObject* g = world.Get(id);
        return g ? g->GetComponent<Brain>() : nullptr;
    }

    const std::vector<engine::PlayedSound>& Sounds() {
        // The cast is unchecked and holds only while the world runs on the headless audio, whose
        // record of played sounds the tests read.
        return static_cast<engine::HeadlessAudio&>(world.audio()).played();
    }
    int Played(int index) {
        // The index is padded to two digits: 7 becomes "sfx07" and 12 becomes "sfx12".
        const std::string clip = fmt::format("sfx{:02}", index);
        const auto& played = Sounds();
        return static_cast<int>(std::count_if(played.begin(), played.end(),
                                              [&](const engine::PlayedSound& p) { return p.clip == clip; }));
    }
    // Reports the first matching sound only. The -1 for a clip that was not played cannot equal an
    // expected volume, so the comparison fails.
    float PlayedVolume(int index) {
        const std::string clip = fmt::format("sfx{:02}", index);
        for (const auto& p : Sounds())
            if (p.clip == clip) return p.volume;
        return -1.f;
    }

    // The assertion on the target leaves this helper only; the calling test records the failure
    // and goes on.
    void ClickOn(const char* path) {
        SceneObject* target = world.Find(path);
        ASSERT_NE(target, nullptr) << path;
        const engine::Rect r = target->GetComponent<engine::RectTransform>()->screenRect();
        // Aims at the centre of the rectangle as laid out on screen. The move, the press and the
        // release get a frame each, so the scene sees them in that order.
        world.input().QueueMouseMove({r.x + r.width / 2, r.y + r.height / 2});
        Frame();
        world.input().QueueMouseButton(0, true);
        Frame();
        world.input().QueueMouseButton(0, false);
        Frame();
    }
    void PressBackQuote() {
        world.input().QueueKey(KeyCode::BackQuote, true);
        Frame();
        world.input().QueueKey(KeyCode::BackQuote, false);
        Frame();
    }

    engine::Color Sky() const { return engine::RenderSettings::SkyTint(world); }
    // The cooldown overlay: nearly 1 just after the storm is called, 0 on a card that is ready.
    float Fill() const {
        return world.Find("Canvas/CardBar/Slots1/Card_minus_one/Progress")
            ->GetComponent<engine::Image>()
            ->fillAmount;
    }
    bool Dark() const { return world.Find("Canvas/CardBar/Slots1/Card_minus_one/Dark")->activeSelf(); }
    // The tag narrows the search to effects and the name picks the lightning, so other effects on
    // the lawn do not count.
    bool LightningShown() const {
        for (SceneObject* e : world.FindAllWithTag("Effect"))
            if (e->name() == "lightning Effect") return true;
        return false;
    }

    // The storm's course from its start, on the walkers that were on the lawn.
    void ExpectTheStormStrikes(const std::vector<engine::ObjectId>& walkers, uint32_t sunBefore) {
        Frame();  // a click comes after the card's tick: the next one shows the lock
        // An exact count over the whole test, so this helper fits only a test's first storm.
        EXPECT_EQ(Played(sfx::Storm), 1);
        EXPECT_FLOAT_EQ(PlayedVolume(sfx::Storm), 1.f);
        EXPECT_TRUE(Thundering::isThundering);
        EXPECT_TRUE(ThunderingParticleController::isStart);
        EXPECT_TRUE(LightningShown());
        EXPECT_TRUE(card->locked());
        EXPECT_TRUE(Dark());
        // The limit sits a little under 1 because a few frames of the cooldown have already run.
        EXPECT_GT(Fill(), 0.99f);
        EXPECT_LT(Sky().r, 1.f) << "the sky starts to darken";

        // The waits add up to checkpoints at about 1.1, 2.1, 3.2 and 6.2 seconds after the call.
        // Changing one of them shifts the later ones.
        Run(1.1f);
        EXPECT_GE(Played(sfx::Lightning), 1);
        for (engine::ObjectId id : walkers) {
            // Looked up again at each checkpoint, since an enemy may have been removed during the
            // run before it.
            Brain* b = BrainOf(id);
            ASSERT_NE(b, nullptr);
            EXPECT_FLOAT_EQ(b->Speed, 0.f) << "struck enemies stop";
        }
        Run(1.f);
        for (engine::ObjectId id : walkers) {
            Brain* b = BrainOf(id);
            ASSERT_NE(b, nullptr);
            EXPECT_TRUE(b->isDisintegration);
            EXPECT_EQ(b->GetComponent<engine::SpriteRenderer>()->material().color,
                      (engine::Color{0, 0, 0, 1}));
        }
        Run(1.1f);
        for (engine::ObjectId id : walkers) EXPECT_FALSE(world.IsAlive(id)) << "turned to dust";
        // A lower bound of one sun for each walker, so a larger reward passes too. The next line
        // checks that the storm itself cost nothing.
        EXPECT_GE(GameManager::Sun, sunBefore + static_cast<uint32_t>(walkers.size()));
        EXPECT_EQ(GameManager::Spend, 0);

        Run(3.f);  // six seconds in: over, and the sky as before
        EXPECT_FALSE(Thundering::isThundering);
        EXPECT_FALSE(ThunderingParticleController::isStart);
        EXPECT_EQ(Sky(), (engine::Color{1, 1, 1, 1}));
        EXPECT_TRUE(card->locked());
        EXPECT_TRUE(Dark()) << "the cooldown still shows";
    }

    Card_minus_one* card = nullptr;
};

TEST_F(StormSceneTest, TheSceneLaysOutAFreeStormCardInTheLastSlotOfTheBar) {
    auto* label =
        world.Find("Canvas/CardBar/Slots1/Card_minus_one/Card_minus_oneText")->GetComponent<engine::Text>();
    ASSERT_NE(label, nullptr);
    // Compares the components themselves: the card has to point at this very label, not at another
    // one with the same text.
    EXPECT_EQ(card->PriceText.get(), label);
    EXPECT_EQ(label->text, "免费");
    EXPECT_EQ(card->Price, 0u);
    EXPECT_FLOAT_EQ(Fill(), 0.f);
    EXPECT_FALSE(Dark());
    EXPECT_EQ(world.Find(kCard)->GetComponent<engine::Image>()->sprite,
              world.assets()->LoadSprite("Images/StormCard"));
    ASSERT_NE(engine::RenderSettings::SkyOf(world), nullptr);
    EXPECT_EQ(Sky(), (engine::Color{1, 1, 1, 1}));

    // The last slot of the card bar: shaped like the other cards, right of the shrink card, on
    // screen in the bottom strip and clear of the star button.
    const engine::Rect r = world.Find(kCard)->GetComponent<engine::RectTransform>()->screenRect();
    const engine::Rect last =
        world.Find("Canvas/CardBar/Slots1/Card9")->GetComponent<engine::RectTransform>()->screenRect();
    const engine::Rect star =
        world.Find("Canvas/StarButton")->GetComponent<engine::RectTransform>()->screenRect();
    EXPECT_NEAR(r.width, last.width, 0.01f);
    EXPECT_NEAR(r.height, last.height, 0.01f);
    EXPECT_GE(r.x, last.x + last.width);
    EXPECT_NEAR(r.y, last.y, 0.01f);
    // Screen y grows upwards here, so a y below 180 puts the card's lower edge in the bottom
    // quarter of the window.
    EXPECT_LT(r.y, 720.f / 4);
    EXPECT_GE(r.x, 0.f);
    EXPECT_LE(r.x + r.width, 1280.f);
    EXPECT_GE(r.y, 0.f);
    // Two rectangles are apart when one lies wholly to the left, right, below or above the other;
    // one of the four is enough, and touching edges count as clear.
    EXPECT_TRUE(r.x + r.width <= star.x || star.x + star.width <= r.x || r.y + r.height <= star.y ||
                star.y + star.height <= r.y);
}

TEST_F(StormSceneTest, TheBackQuoteKeyCallsAStormThatTurnsEveryEnemyToDust) {
    const std::vector<engine::ObjectId> walkers = Walkers();
    ASSERT_EQ(walkers.size(), 3u);
    const uint32_t sun = GameManager::Sun;
    PressBackQuote();
    ExpectTheStormStrikes(walkers, sun);

    // Locked for thirty seconds: the key is refused with the buzz, then works again.
    PressBackQuote();
    EXPECT_EQ(Played(sfx::RefuseBuzz), 1);
    // The helper has used about 6.2 seconds; 24 more make 30.2, just past the end of the
    // thirty-second lock.
    Run(24.f);
    PressBackQuote();
    EXPECT_EQ(Played(sfx::Storm), 2);
}

TEST_F(StormSceneTest, AClickOnTheCardCallsTheStormToo) {
    const std::vector<engine::ObjectId> walkers = Walkers();
    ASSERT_EQ(walkers.size(), 3u);
    const uint32_t sun = GameManager::Sun;
    ClickOn(kCard);
    ExpectTheStormStrikes(walkers, sun);
    ClickOn(kCard);
    EXPECT_EQ(Played(sfx::RefuseBuzz), 1);
    // Still one storm: the refused click adds the buzz and nothing else.
    EXPECT_EQ(Played(sfx::Storm), 1);
}

TEST_F(StormSceneTest, AQuickRestartInTheMiddleOfAStormStartsTheNextBattleUnderAClearSky) {
    // Called for its effect as much as its result: it puts enemies on the lawn for the storm.
    ASSERT_FALSE(Walkers().empty());
    PressBackQuote();
    Run(3.f);
    // A precondition: without a dark sky before the restart, the clear sky after it would prove
    // nothing.
    ASSERT_LT(Sky().r, 0.05f) << "the sky is black at three seconds";

    GameManager::instance->QuickRestart();
    Frames(2);
    EXPECT_EQ(Sky(), (engine::Color{1, 1, 1, 1}));
    // Both flags are static and do not go away with the scene's objects, so the restart has to
    // bring them back to false.
    EXPECT_FALSE(Thundering::isThundering);
    EXPECT_FALSE(ThunderingParticleController::isStart);
    // The card is fetched again, because the pointer kept by SetUp was taken before the restart.
    Card_minus_one* fresh = world.Find(kCard)->GetComponent<Card_minus_one>();
    EXPECT_FALSE(fresh->locked());

    // The new battle's first walkers are left alone until the card is used again.
    world.FindComponent<Spawn>()->SpawnEnemy(2, false, false, false, GameManager::ArmorType::None);
    Run(2.f);
    for (Brain* b : world.FindComponents<Brain>()) EXPECT_GT(b->Speed, 0.f);
    PressBackQuote();
    // The sound record runs on across the restart: one storm from the first battle and one from
    // this one.
    EXPECT_EQ(Played(sfx::Storm), 2);
}

}  // namespace
