// The card bar of the real battle scene: every card used once by its key and once by a click on
// its button through the interface's event system, as a player would, with the effect checked;
// the sprint keys reaching the scene's sprint card through the game manager; and the bar's
// layout on three screens: readable, clear of the other controls and below the lanes, with the
// storm card's slot free at its right end.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "BattleSceneFixture.h"
#include "CardFixture.h"
#include "Script/Bullet/Hammer.h"
#include "Script/Bullet/StarBullet.h"
#include "Script/FrostStorm.h"
#include "Script/Prop/PuffShroom.h"
#include "Script/Prop/Tallnut.h"
#include "Script/UI/Card0.h"
#include "Script/UI/Card1.h"
#include "Script/UI/Card2.h"
#include "Script/UI/Card3.h"
#include "Script/UI/Card4.h"
#include "Script/UI/Card5.h"
#include "Script/UI/Card6.h"
#include "Script/UI/Card7.h"
#include "Script/UI/Card8.h"
#include "Script/UI/Card9.h"
#include "SoundIds.h"
#include "engine/audio/AudioBackend.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMeasurer.h"

namespace {

using cardfixture::TinyTemplate;
using cardfixture::With;
using engine::KeyCode;
using engine::SceneObject;
using engine::Vec3;

constexpr const char* kBar = "Canvas/CardBar";

// The bar's first page holds the cards 0 to 7, the second the rest.
std::string CardPath(const std::string& name) {
    const bool second = name == "Card8" || name == "Card9" || name == "Card_minus_one";
    return std::string(kBar) + (second ? "/Slots1/" : "/Slots0/") + name;
}

// The templates the summoning and ring cards create come from other parts of the battle's assets;
// here they are stood in for by tiny ones, so what is checked is the card and its wiring.
struct StandIns {
    TinyTemplate tallnut = With<Tallnut>("Tallnut", "Plant");
    TinyTemplate puffShroom = With<PuffShroom>("PuffShroom", "Plant");
    TinyTemplate hammer = With<::Hammer>("Hammer", "Bullet");
    TinyTemplate satellite =
        With<StarBullet>("Satellite", "Satellite", [](StarBullet& s) { s.isGuard = true; });
};

class CardSceneTest : public battlescene::Fixture {
protected:
    CardSceneTest() : Fixture(20240622) {}

    void SetUp() override {
        Fixture::SetUp();
        world.platform().screen().ReportWindow(1280, 720, engine::FullScreenMode::Windowed);
        ASSERT_TRUE(world.LoadSceneNow("SampleScene"));
        Frame();  // activations, and the shrink card's first restore
        GameManager::Projectiles[static_cast<size_t>(GameManager::ProjectileType::Hammer)] = &standIns.hammer;
        GameManager::Projectiles[static_cast<size_t>(GameManager::ProjectileType::Satellite)] =
            &standIns.satellite;
        GameManager::Plants[static_cast<size_t>(GameManager::PlantType::GatlingPuffShroom)] =
            &standIns.puffShroom;
        if (auto* card5 = world.FindComponent<Card5>()) card5->PlantTallnut = &standIns.tallnut;
    }

    SceneObject* Card(const std::string& name) const { return world.Find(CardPath(name)); }
    SceneObject* character() const { return world.FindWithTag("Player"); }

    void Press(KeyCode key) {
        world.input().QueueKey(key, true);
        Frame();
        world.input().QueueKey(key, false);
        Frame();
    }
    // A left click in the middle of the card's button, as the mouse makes it.
    void ClickOn(const std::string& name) {
        SceneObject* target = Card(name);
        ASSERT_NE(target, nullptr) << name;
        const engine::Rect r = target->GetComponent<engine::RectTransform>()->screenRect();
        world.input().QueueMouseMove({r.x + r.width / 2, r.y + r.height / 2});
        Frame();
        world.input().QueueMouseButton(0, true);
        Frame();
        world.input().QueueMouseButton(0, false);
        Frame();
    }
    // A finger tap on the card, as on a phone.
    void TapOn(const std::string& name) {
        SceneObject* target = Card(name);
        ASSERT_NE(target, nullptr) << name;
        const engine::Rect r = target->GetComponent<engine::RectTransform>()->screenRect();
        const engine::Vec2 at{r.x + r.width / 2, r.y + r.height / 2};
        world.input().QueueTouch(0, engine::TouchPhase::Began, at);
        Frame();
        world.input().QueueTouch(0, engine::TouchPhase::Ended, at);
        Frame();
        Frame();
    }
    int Chimes() {
        const auto& played = static_cast<engine::HeadlessAudio&>(world.audio()).played();
        return static_cast<int>(std::count_if(
            played.begin(), played.end(), [](const engine::PlayedSound& s) { return s.clip == "sfx07"; }));
    }

public:
    // For the effect checks of the case table.
    size_t Count(const char* tag) const { return world.CountWithTag(tag); }
    std::vector<SceneObject*> Tagged(const char* tag) const { return world.FindAllWithTag(tag); }
    template <class T>
    size_t CountOf() const {
        return world.FindComponents<T>().size();
    }
    SceneObject* Hero() const { return character(); }
    void Frames(int n) { Fixture::Frames(n); }
    SceneObject* Find(const char* path) const { return world.Find(path); }

protected:
    StandIns standIns;
};

// ---- every card by its key and by its button ----------------------------------------------------

struct SceneCardCase {
    const char* name;
    KeyCode key;  // KeyCode::None: the card has no key
    // What the use left in the battle.
    std::function<void(CardSceneTest&)> expectEffect;
};

enum class Way { Key, Button, Touch };

struct UseCase {
    SceneCardCase card;
    Way way;
};

void PrintTo(const UseCase& c, std::ostream* os) {
    *os << c.card.name << (c.way == Way::Key ? " by key" : c.way == Way::Button ? " by button" : " by touch");
}

class CardSceneUseTest : public CardSceneTest, public ::testing::WithParamInterface<UseCase> {};

std::vector<SceneCardCase> SceneCards() {
    using T = CardSceneTest;
    return {
        {"Card0", KeyCode::Alpha1,
         [](T&) {
             EXPECT_TRUE(Move::Accelerating);
             EXPECT_FLOAT_EQ(Move::accelerationMultiplier, 2.f);
         }},
        {"Card1", KeyCode::Alpha2,
         [](T& t) {
             EXPECT_TRUE(Fire::BarrettMode);
             t.Frames(1);  // the crosshair shows from its next tick
             SceneObject* crosshair = t.Find("BarrettCollimator/Collimator");
             ASSERT_NE(crosshair, nullptr);
             EXPECT_TRUE(crosshair->activeSelf());
         }},
        {"Card2", KeyCode::Alpha3, [](T& t) { EXPECT_EQ(t.Count("PlayerClone"), 2u); }},
        {"Card3", KeyCode::Alpha4, [](T&) { EXPECT_TRUE(Fire::SoundWaveMode); }},
        {"Card4", KeyCode::Alpha5,
         [](T& t) {
             EXPECT_TRUE(FrostStorm::FrostStormMode);
             t.Frames(20);
             EXPECT_GE(t.Count("Penetrating-Bullet"), 8u) << "no snow peas from the scene's snow points";
             // The storm falls on the lanes: after a second its first peas are inside the field.
             t.Frames(40);
             size_t inField = 0;
             for (SceneObject* pea : t.Tagged("Penetrating-Bullet"))
                 if (std::abs(pea->transform().position().y) < 4.3f) ++inField;
             EXPECT_GT(inField, 0u) << "the snow peas never reach the lanes";
         }},
        {"Card5", KeyCode::Alpha6, [](T& t) { EXPECT_EQ(t.CountOf<Tallnut>(), 5u); }},
        {"Card6", KeyCode::Alpha7, [](T& t) { EXPECT_EQ(t.CountOf<PuffShroom>(), 5u); }},
        {"Card7", KeyCode::Alpha8, [](T& t) { EXPECT_EQ(t.Count("Custom-Bullet"), 10u); }},
        {"Card8", KeyCode::Alpha9, [](T& t) { EXPECT_EQ(t.CountOf<StarBullet>(), 1u); }},
        {"Card9", KeyCode::None,
         [](T& t) {
             EXPECT_EQ(t.Hero()->transform().localScale(), (Vec3{1, 1, 1}));
             EXPECT_FLOAT_EQ(t.Hero()->GetComponent<engine::SpriteRenderer>()->color.a, 0.5f);
         }},
    };
}

std::vector<UseCase> Uses() {
    std::vector<UseCase> out;
    for (const SceneCardCase& c : SceneCards()) {
        if (c.key != KeyCode::None) out.push_back({c, Way::Key});
        out.push_back({c, Way::Button});
        out.push_back({c, Way::Touch});
    }
    return out;
}

TEST_P(CardSceneUseTest, TheUsePaysTheCardsPriceAndHasItsEffect) {
    const UseCase& c = GetParam();
    GameManager::Sun = 100000;
    Frame();  // the prices that follow the sun catch up
    const int64_t spent = GameManager::Spend;
    const int chimes = Chimes();
    if (c.way == Way::Key)
        Press(c.card.key);
    else if (c.way == Way::Button)
        ASSERT_NO_FATAL_FAILURE(ClickOn(c.card.name));
    else
        ASSERT_NO_FATAL_FAILURE(TapOn(c.card.name));
    EXPECT_LT(GameManager::Sun, 100000u);
    EXPECT_EQ(GameManager::Spend - spent, static_cast<int64_t>(100000u - GameManager::Sun));
    EXPECT_EQ(Chimes(), chimes + 1);
    c.card.expectEffect(*this);
}

INSTANTIATE_TEST_SUITE_P(EveryCard, CardSceneUseTest, ::testing::ValuesIn(Uses()),
                         [](const ::testing::TestParamInfo<UseCase>& p) {
                             return std::string(p.param.card.name) + (p.param.way == Way::Key ? "ByKey"
                                                                      : p.param.way == Way::Button
                                                                          ? "ByButton"
                                                                          : "ByTouch");
                         });

// ---- the sprint card of the scene ---------------------------------------------------------------

TEST_F(CardSceneTest, TheSprintKeyReachesTheScenesSprintCardThroughTheManager) {
    auto* card = world.FindComponent<Card0>();
    ASSERT_NE(card, nullptr);
    ASSERT_NE(GameManager::instance.get(), nullptr);
    EXPECT_EQ(GameManager::instance->card0Script.get(), card);

    GameManager::Sun = 250;
    Press(KeyCode::LeftShift);
    ASSERT_TRUE(Move::Accelerating);
    EXPECT_EQ(GameManager::Sun, 150u);
    Run(10.5f);
    EXPECT_FALSE(Move::Accelerating);
    Press(KeyCode::LeftShift);
    EXPECT_TRUE(Move::Accelerating) << "a second sprint in the same battle";
    EXPECT_EQ(GameManager::Sun, 50u);
}

TEST_F(CardSceneTest, APausedBattleStillTakesAClickOnACardButNotItsKey) {
    GameManager::Sun = 5000;
    engine::Time::SetTimeScale(0.f);
    Press(KeyCode::Alpha4);
    EXPECT_FALSE(Fire::SoundWaveMode);
    ASSERT_NO_FATAL_FAILURE(ClickOn("Card3"));
    EXPECT_TRUE(Fire::SoundWaveMode);
    EXPECT_EQ(GameManager::Sun, 4600u);
}

TEST_F(CardSceneTest, EveryCardShowsItsPriceAndItsCoverFollowsTheSun) {
    const char* names[] = {"Card0", "Card1", "Card2", "Card3", "Card4",
                           "Card5", "Card6", "Card7", "Card8", "Card9"};
    const char* prices[] = {"100", "200", "500", "400", "600", "350", "500", "250", "500", "700"};
    // The hammer and satellite cards write their label before their price rule runs, so the
    // first frame showed their starting prices (500 and the base card's 100).
    Frame();
    for (size_t i = 0; i < std::size(names); ++i) {
        SCOPED_TRACE(names[i]);
        SceneObject* card = Card(names[i]);
        ASSERT_NE(card, nullptr);
        engine::Transform* label = card->transform().Find(std::string(names[i]) + "Text");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->sceneObject().GetComponent<engine::Text>()->text, prices[i]);
        EXPECT_TRUE(card->transform().Find("Dark")->sceneObject().activeSelf()) << "no sun: covered";
        EXPECT_NE(card->GetComponent<engine::Button>(), nullptr);
    }
    GameManager::Sun = 10000;
    Frame();
    for (const char* name : names)
        EXPECT_FALSE(Card(name)->transform().Find("Dark")->sceneObject().activeSelf()) << name;
}

// On the desktop each card with a key names it in its corner (phones hide these, having no keys).
TEST_F(CardSceneTest, EveryCardWithAKeyShowsItsKey) {
    const std::pair<const char*, const char*> keyed[] = {
        {"Card0", "1"}, {"Card1", "2"}, {"Card2", "3"}, {"Card3", "4"}, {"Card4", "5"},
        {"Card5", "6"}, {"Card6", "7"}, {"Card7", "8"}, {"Card8", "9"}, {"Card_minus_one", "`"}};
    Frame();
    for (const auto& [name, key] : keyed) {
        SCOPED_TRACE(name);
        SceneObject* card = Card(name);
        ASSERT_NE(card, nullptr);
        engine::Transform* label = card->transform().Find("Key");
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(label->sceneObject().activeInHierarchy());
        EXPECT_EQ(label->sceneObject().GetComponent<engine::Text>()->text, key);
    }
    EXPECT_EQ(Card("Card9")->transform().Find("Key"), nullptr) << "the shrink card has no key";
}

// Prices that follow a huge balance (the hammer and satellite cards charge a share of it) keep
// every digit and shrink to fit their card rather than running into the next one.
TEST_F(CardSceneTest, AHugePriceShrinksToFitItsCard) {
    GameManager::Sun = 4294967295u;
    Frames(2);
    const char* names[] = {"Card0", "Card1", "Card2", "Card3", "Card4",
                           "Card5", "Card6", "Card7", "Card8", "Card9"};
    int shrunk = 0;
    for (const char* name : names) {
        SCOPED_TRACE(name);
        SceneObject* card = Card(name);
        engine::Text* price =
            card->transform().Find(std::string(name) + "Text")->sceneObject().GetComponent<engine::Text>();
        ASSERT_NE(price, nullptr);
        EXPECT_EQ(price->text.find_first_not_of("0123456789"), std::string::npos) << price->text;
        const int size = price->drawnFontSize();
        const float drawn = engine::TextMeasurer::Current().Width(
            price->text, static_cast<float>(size), price->bold(), price->italic(), price->font);
        EXPECT_LE(drawn, card->GetComponent<engine::RectTransform>()->rect().width);
        shrunk += size < price->fontSize;
    }
    EXPECT_GT(shrunk, 0) << "no price grew long enough to need shrinking";
}

// ---- layout -------------------------------------------------------------------------------------

struct ScreenCase {
    int width, height;
};

void PrintTo(const ScreenCase& c, std::ostream* os) {
    *os << c.width << "x" << c.height;
}

bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

class CardBarLayoutTest : public battlescene::Fixture, public ::testing::WithParamInterface<ScreenCase> {
protected:
    CardBarLayoutTest() : Fixture(1) {}
    static engine::Rect RectOf(SceneObject& g) {
        return g.GetComponent<engine::RectTransform>()->screenRect();
    }
};

TEST_P(CardBarLayoutTest, TheBarIsReadableClearOfTheOtherControlsAndBelowTheLanes) {
    const float w = static_cast<float>(GetParam().width), h = static_cast<float>(GetParam().height);
    world.platform().screen().ReportWindow(GetParam().width, GetParam().height,
                                           engine::FullScreenMode::Windowed);
    ASSERT_TRUE(world.LoadSceneNow("SampleScene"));
    Frame();
    SceneObject* bar = world.Find(kBar);
    ASSERT_NE(bar, nullptr);
    const engine::Rect barRect = RectOf(*bar);

    std::vector<SceneObject*> others;
    for (const auto& c : GameManager::instance->UpperControls) others.push_back(c.get());
    others.push_back(GameManager::instance->LowerControls[0].get());
    others.push_back(world.Find("Canvas/StarButton"));

    // The lowest lane's enemies reach 0.57 units below its centre at -3.5.
    const engine::Camera* camera = engine::Camera::main();
    const float laneBottom =
        camera->WorldToScreenPoint({0, -3.5f - 0.57f, 0}).y / static_cast<float>(camera->pixelHeight) * h;
    const float scale = bar->GetComponentInParent<engine::Canvas>()->scaleFactor();

    float rightmostCard = 0;
    for (int i = 0; i < 10; ++i) {
        const std::string name = "Card" + std::to_string(i);
        SCOPED_TRACE(name);
        SceneObject* card = world.Find(CardPath(name));
        ASSERT_NE(card, nullptr);
        const engine::Rect r = RectOf(*card);
        EXPECT_GE(r.x, 0.f);
        EXPECT_GE(r.y, 0.f);
        EXPECT_LE(r.xMax(), w);
        EXPECT_LE(r.yMax(), laneBottom) << "covers the bottom lane";
        EXPECT_GE(r.width, 40.f * h / 720.f) << "too narrow to read";
        EXPECT_GE(r.height, 52.f * h / 720.f) << "too low to read";
        const engine::Text* price =
            card->transform().Find(name + "Text")->sceneObject().GetComponent<engine::Text>();
        EXPECT_GE(static_cast<float>(price->fontSize) * scale, 12.f * h / 720.f) << "price too small";
        for (SceneObject* other : others) EXPECT_FALSE(Overlap(r, RectOf(*other))) << other->name();
        rightmostCard = std::max(rightmostCard, r.xMax());
    }
    // The storm card's slot: one more card's width, plus the gap, free at the right end.
    const float slot = RectOf(*world.Find(CardPath("Card0"))).width;
    EXPECT_GE(barRect.xMax() - rightmostCard, slot);
    for (SceneObject* other : others) EXPECT_FALSE(Overlap(barRect, RectOf(*other))) << other->name();
    EXPECT_LE(barRect.xMax(), w);
}

INSTANTIATE_TEST_SUITE_P(WideScreens, CardBarLayoutTest,
                         ::testing::Values(ScreenCase{1280, 720}, ScreenCase{1920, 1080},
                                           ScreenCase{2400, 1080}));

}  // namespace
