// The battle scene's own assets, loaded the way the game loads them: the armour, effect and
// enemy templates of the catalogues, the collision layer matrix, and the "SampleScene" scene
// built and run headless: its services, the character, the house, the HUD and its controls, the
// touch joystick and the game-over panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "BattleSceneFixture.h"
#include "Script/Bullet/StarBullet.h"
#include "Script/DestroyAfterDelay.h"
#include "Script/DestroyOutOfBounds.h"
#include "Script/Enemy/Armor.h"
#include "Script/UI/Card9.h"
#include "Script/UI/StarButton.h"
#include "Script/UI/VirtualJoystick.h"
#include "engine/assets/JsonFile.h"
#include "engine/assets/LayerMatrixFile.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/collision/BoxCollider2D.h"
#include "engine/collision/CollisionSystem.h"
#include "engine/collision/LayerMatrix.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/Light2D.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Template.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

using engine::Vec2;
using engine::Vec3;
using ArmorType = GameManager::ArmorType;

namespace {

using battlescene::kStep;

// The shared default database is used on purpose: many checks compare sprite and template
// pointers, which works only if the test and the game ask the same database.
engine::AssetDatabase& Db() {
    return engine::AssetDatabase::Default();
}

// An empty path means the file was not found. Throwing here fails the test with the file's name,
// before the JSON reader is handed a path that leads nowhere.
nlohmann::json ReadLayersFile() {
    const std::string shown = "Physics/Layers.json";
    auto file = Db().Resolve(shown);
    if (file.empty()) throw std::runtime_error("the game has no " + shown);
    return engine::ReadJsonFile(file, shown);
}

// Throws on an unknown name, so a misspelt or removed layer cannot be mistaken for a valid number
// in the comparisons.
int Layer(const std::string& name) {
    auto layer = Db().LayerByName(name);
    if (!layer) throw std::runtime_error("no layer named " + name);
    return *layer;
}

// The reference points at the database's own template, not a copy, so callers may take its address
// and compare it with what the game's catalogues hold.
const engine::Template& LoadTemplate(const std::string& key) {
    const engine::Template* t = Db().LoadTemplate(key);
    if (!t) throw std::runtime_error("no template " + key);
    return *t;
}

// The collider lies inside the sprite's rectangle and covers most of it.
void ExpectColliderFitsSprite(const engine::BoxCollider2D& box, const engine::Sprite& sprite,
                              const std::string& what) {
    // On each axis the box reaches |offset| + size / 2 from the origin, which must not pass half
    // the art. With art 1 wide, a box 0.8 wide may be shifted by 0.1 (0.1 + 0.4 = 0.5) but not by
    // 0.2. Both sizes are taken unscaled, so the object's scale does not enter.
    const Vec2 art = sprite.worldSize();
    SCOPED_TRACE(what);
    EXPECT_LE(std::fabs(box.offset().x) + box.size().x / 2, art.x / 2 + 1e-4f);
    EXPECT_LE(std::fabs(box.offset().y) + box.size().y / 2, art.y / 2 + 1e-4f);
    // The lower limit applies to each side separately: a box at 0.6 of both sides would pass while
    // covering 36% of the rectangle.
    EXPECT_GE(box.size().x, art.x * 0.6f);
    EXPECT_GE(box.size().y, art.y * 0.6f);
}

class BattleAssetsTest : public battlescene::Fixture {
protected:
    BattleAssetsTest() : Fixture(20240611) {}

    // A root object by name: the character and the house carry canvases named "Canvas" too.
    engine::SceneObject* RootNamed(std::string_view name) const {
        // Returns the first match, or null when no root has the name. Children are not searched,
        // so the name "Canvas" means the HUD here.
        for (engine::SceneObject* g : world.RootObjects())
            if (g->name() == name) return g;
        return nullptr;
    }
};

// ---- armour ---------------------------------------------------------------------------------

struct ArmorCase {
    const char* key;
    const char* sprite;
    ArmorType type;
};

// The order of this table is free, because the catalogue test finds the slot through the type. Its
// length, however, is also used as the number of armour slots checked in the battle scene.
const ArmorCase kArmors[] = {
    {"Armor/Cone", "Images/Cone", ArmorType::Cone},
    {"Armor/Bucket", "Images/Bucket", ArmorType::Bucket},
    {"Armor/Glasses", "Images/Glasses", ArmorType::Glasses},
    {"Armor/Screendoor", "Images/Screendoor", ArmorType::Screendoor},
    {"Armor/Zamboni", "Images/Zamboni", ArmorType::Zamboni},
};

TEST_F(BattleAssetsTest, EveryArmourTemplateIsTaggedDrawnFittedAndTyped) {
    for (const ArmorCase& c : kArmors) {
        SCOPED_TRACE(c.key);
        engine::SceneObject* g = world.Instantiate(LoadTemplate(c.key));
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->tag(), "EnemyArmor");
        // Tag and layer share a name but are separate settings: the layer selects a row of the
        // collision matrix, the tag is what scripts compare. Changing one does not change the
        // other.
        EXPECT_EQ(g->layer(), Layer("EnemyArmor"));
        auto* renderer = g->GetComponent<engine::SpriteRenderer>();
        ASSERT_NE(renderer, nullptr);
        const engine::Sprite* art = Db().LoadSprite(c.sprite);
        ASSERT_NE(art, nullptr);
        EXPECT_EQ(renderer->sprite, art);
        EXPECT_EQ(renderer->sortingLayerName, "Enemy");
        auto* box = g->GetComponent<engine::BoxCollider2D>();
        ASSERT_NE(box, nullptr);
        ExpectColliderFitsSprite(*box, *art, c.key);
        auto* armor = g->GetComponent<Armor>();
        ASSERT_NE(armor, nullptr);
        EXPECT_EQ(armor->armortype, c.type);
    }
}

TEST_F(BattleAssetsTest, TheGameManagerLoadsTheArmourCatalogueInArmorTypeOrder) {
    GameManager::LoadRes();
    for (const ArmorCase& c : kArmors) {
        SCOPED_TRACE(c.key);
        // Slot n holds the type whose value is n + 1, since ArmorType::None has no template. A
        // template put in the wrong slot would still load, so the type of what it creates is
        // compared as well.
        const engine::Template* slot = GameManager::Armors[static_cast<size_t>(c.type) - 1];
        ASSERT_NE(slot, nullptr);
        engine::SceneObject* g = world.Instantiate(*slot);
        EXPECT_EQ(g->GetComponent<Armor>()->armortype, c.type);
    }
}

// ---- effects --------------------------------------------------------------------------------

const char* const kEffects[] = {
    "Effects/Cherry Bomb Effect",    "Effects/CobCannon Popcorn Effect", "Effects/Hammer Effect",
    "Effects/LevelUp Effect",        "Effects/lightning Effect",         "Effects/SnowPea Effect",
    "Effects/Vase Destroyed Effect", "Effects/Creeper Explode Effect",   "Effects/Brain Devour Effect",
};

TEST_F(BattleAssetsTest, EveryEffectBurstsWithItsOwnArtAndIsGoneFiveSecondsLater) {
    for (const char* key : kEffects) {
        SCOPED_TRACE(key);
        // Each effect is gone by the end of its turn in the loop, so the next one starts without
        // leftovers from the last.
        engine::SceneObject* g = world.Instantiate(LoadTemplate(key), Vec3{1, 1, 0});
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->tag(), "Effect");
        EXPECT_EQ(g->layer(), Layer("Effect"));
        EXPECT_NE(g->GetComponent<DestroyAfterDelay>(), nullptr);
        // The gold vase restyles the root's particle system, so every effect has one there.
        ASSERT_NE(g->GetComponent<engine::ParticleSystem>(), nullptr);
        std::vector<engine::ParticleSystem*> systems = g->GetComponentsInChildren<engine::ParticleSystem>();
        for (engine::ParticleSystem* ps : systems) {
            ASSERT_NE(ps->sprite, nullptr) << ps->sceneObject().name() << " has no particle art";
            // With a start position of 0, rfind can match only at the very beginning, so this asks
            // whether the sprite's name starts with "Fx".
            EXPECT_EQ(ps->sprite->name.rfind("Fx", 0), 0u) << ps->sprite->name;
            EXPECT_GT(ps->burstCount, 0);
            // A system that may hold fewer particles than its burst could not show the whole
            // burst.
            EXPECT_GE(ps->maxParticles, ps->burstCount);
        }
        // An effect never takes part in contacts.
        EXPECT_TRUE(g->GetComponentsInChildren<engine::BoxCollider2D>().empty());

        // The id outlives the object. After the delay g dangles, and IsAlive can only be asked
        // with a copy taken earlier.
        const engine::ObjectId id = g->id();
        world.Step(kStep);
        for (engine::ParticleSystem* ps : systems) EXPECT_TRUE(ps->isAlive()) << ps->sceneObject().name();
        // The two runs close in on the five seconds from both sides: one step plus 4.8 s must
        // still find the effect, and a further 0.3 s, about 5.1 s in all, must not.
        Run(4.8f);
        EXPECT_TRUE(world.IsAlive(id));
        Run(0.3f);
        EXPECT_FALSE(world.IsAlive(id));
    }
}

TEST_F(BattleAssetsTest, TheLightningBoltsFlashBrieflyWhileTheStrikeLasts) {
    engine::SceneObject* strike = engine::Instantiate(&LoadTemplate("Effects/lightning Effect"));
    ASSERT_NE(strike, nullptr);
    std::vector<engine::SpriteRenderer*> bolts = strike->GetComponentsInChildren<engine::SpriteRenderer>();
    ASSERT_EQ(bolts.size(), 2u);
    // The bolts go before the strike does, so their ids are kept; the renderer pointers are no
    // longer usable after the second run.
    std::vector<engine::ObjectId> ids;
    for (engine::SpriteRenderer* b : bolts) {
        EXPECT_EQ(b->sprite, Db().LoadSprite("Images/FxBolt"));
        ids.push_back(b->sceneObject().id());
    }
    Run(0.2f);
    for (engine::ObjectId id : ids) EXPECT_TRUE(world.IsAlive(id));
    // The bolts must be seen at 0.2 s and be gone by 0.7 s. The strike itself lasts five seconds,
    // so its pointer is still good for the last check.
    Run(0.5f);
    for (engine::ObjectId id : ids) EXPECT_FALSE(world.IsAlive(id));
    EXPECT_TRUE(world.IsAlive(strike->id()));
}

TEST_F(BattleAssetsTest, TheGameManagerLoadsTheEffectCatalogueAndTheSunflowerMaterial) {
    GameManager::LoadRes();
    for (size_t i = 0; i < std::size(kEffects); ++i) {
        SCOPED_TRACE(kEffects[i]);
        // Effects are found by position, so the order of kEffects is part of the test. Equal
        // addresses show that the catalogue points at the database's templates themselves.
        EXPECT_EQ(GameManager::Effects[i], &LoadTemplate(kEffects[i]));
    }
    const engine::Material* glow = GameManager::Materials[0];
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->kind, engine::MaterialKind::GoldGlow);
    EXPECT_FLOAT_EQ(glow->color.g, 0.92156863f);
}

// ---- the enemy ------------------------------------------------------------------------------

TEST_F(BattleAssetsTest, TheEnemyTemplateCarriesItsDesignerValues) {
    // No step is run in this test, so the values are those written in the template, before the
    // enemy's script has had a chance to change them.
    engine::SceneObject* g = world.Instantiate(LoadTemplate("Enemy/Brain"));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->tag(), "Enemy");
    EXPECT_EQ(g->layer(), Layer("Enemy"));
    EXPECT_FLOAT_EQ(g->transform().localScale().x, 3.f);
    EXPECT_FLOAT_EQ(g->transform().localScale().y, 3.f);

    auto* renderer = g->GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(renderer, nullptr);
    const engine::Sprite* art = Db().LoadSprite("Images/Brain");
    ASSERT_NE(art, nullptr);
    EXPECT_EQ(renderer->sprite, art);
    EXPECT_EQ(renderer->sortingLayerName, "Enemy");
    auto* box = g->GetComponent<engine::BoxCollider2D>();
    ASSERT_NE(box, nullptr);
    ExpectColliderFitsSprite(*box, *art, "Enemy/Brain");

    auto* brain = g->GetComponent<Brain>();
    ASSERT_NE(brain, nullptr);
    // The enemy walks straight left. The lanes of the battle test rely on this: x falls and y
    // stays the same.
    EXPECT_FLOAT_EQ(brain->direction.x, -1.f);
    EXPECT_FLOAT_EQ(brain->direction.y, 0.f);
    EXPECT_FLOAT_EQ(brain->direction.z, 0.f);
    EXPECT_GT(brain->Speed, 0.f);
    EXPECT_FLOAT_EQ(brain->Health, 100.f);
    EXPECT_FLOAT_EQ(brain->currentHealth, 100.f);
    EXPECT_EQ(brain->Damage, 10);
    EXPECT_TRUE(brain->isBack);
    EXPECT_FLOAT_EQ(brain->boundaryX, 8.31f);
    EXPECT_FLOAT_EQ(brain->boundaryY, 4.32f);
    EXPECT_EQ(brain->armortype, ArmorType::None);
    // The flags are joined into one check, so a failure says that at least one special kind is
    // switched on but not which.
    EXPECT_FALSE(brain->isCustom || brain->isSuper || brain->isZombie || brain->isSteve ||
                 brain->isHypnotized);
}

TEST_F(BattleAssetsTest, TheEnemyHealthBarIsAWorldSpaceSliderAboveTheHeadThatTakesNoPointerHits) {
    engine::SceneObject* g = world.Instantiate(LoadTemplate("Enemy/Brain"), Vec3{2, 1, 0});
    auto* brain = g->GetComponent<Brain>();
    // The links to the canvas, bar and text are read without a step, so they must already be set
    // up by the template itself.
    engine::SceneObject* canvasObject = brain->Canvas.get();
    ASSERT_NE(canvasObject, nullptr);
    EXPECT_EQ(canvasObject->transform().parent(), &g->transform());
    auto* canvas = canvasObject->GetComponent<engine::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->renderMode, engine::Canvas::RenderMode::WorldSpace);

    engine::Slider* bar = brain->HpBar.get();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetComponentInParent<engine::Canvas>(), canvas);
    EXPECT_FLOAT_EQ(bar->minValue(), 0.f);
    EXPECT_FLOAT_EQ(bar->maxValue(), 100.f);
    EXPECT_FLOAT_EQ(bar->value(), 100.f);
    ASSERT_NE(bar->fillRect.get(), nullptr);
    EXPECT_NE(brain->ShowHpText.get(), nullptr);
    EXPECT_EQ(brain->ShowHpText->GetComponentInParent<engine::Canvas>(), canvas);

    // Above the head, and about as wide as it.
    std::array<Vec3, 4> corners = canvasObject->GetComponent<engine::RectTransform>()->GetWorldCorners();
    // Corner 0 is the bottom left, 1 the top left and 2 the top right, so corners 0 and 2 give the
    // width and corners 0 and 1 the height range.
    const float width = corners[2].x - corners[0].x;
    const Vec3 head = g->transform().position();
    // The sprite's size is unscaled, so half its height is multiplied by the enemy's scale of 3 to
    // find the top of the head in the world.
    const float headTop = head.y + 3 * Db().LoadSprite("Images/Brain")->worldSize().y / 2;
    EXPECT_GT(corners[0].y, headTop - 0.2f);
    EXPECT_LT(corners[1].y, headTop + 0.5f);
    EXPECT_NEAR((corners[0].x + corners[2].x) / 2, head.x, 1e-3f);
    EXPECT_GT(width, 0.5f);
    EXPECT_LT(width, 1.2f);

    // The true argument takes in inactive children as well, so a hidden text that is switched on
    // later cannot start catching clicks meant for something else.
    for (engine::Graphic* graphic : canvasObject->GetComponentsInChildren<engine::Graphic>(true))
        EXPECT_FALSE(graphic->raycastTarget()) << graphic->sceneObject().name();
    EXPECT_FALSE(bar->interactable());

    engine::SceneObject* anchor = brain->CanvasSp.get();
    ASSERT_NE(anchor, nullptr);
    EXPECT_EQ(anchor->transform().parent(), &g->transform());
    EXPECT_GT(anchor->transform().position().y, head.y);
}

TEST_F(BattleAssetsTest, TheHealthBarFollowsTheEnemysHealth) {
    engine::SceneObject* g = world.Instantiate(LoadTemplate("Enemy/Brain"), Vec3{0, 0, 0});
    auto* brain = g->GetComponent<Brain>();
    // This must be set before the first step, because that is when an ordinary enemy's health is
    // replaced.
    brain->isCustom = true;  // keeps the template's 100 health instead of the clock's
    world.Step(kStep);
    brain->ChangeHealth(-40, true, false);
    // The second step gives the bar its chance to take over the new health: 100 - 40 = 60, or 0.6
    // of its range.
    world.Step(kStep);
    EXPECT_NEAR(brain->HpBar->value(), 60.f, 1e-3f);
    EXPECT_NEAR(brain->HpBar->normalizedValue(), 0.6f, 1e-4f);
}

TEST_F(BattleAssetsTest, AnEnemyWearsEveryArmourOfTheCatalogueOnItsOwnSortingOrder) {
    GameManager::LoadRes();
    for (ArmorType type : {ArmorType::Cone, ArmorType::Bucket, ArmorType::Glasses, ArmorType::Screendoor,
                           ArmorType::Zamboni}) {
        SCOPED_TRACE(static_cast<int>(type));
        engine::SceneObject* g = world.Instantiate(LoadTemplate("Enemy/Brain"), Vec3{0, 0, 0});
        auto* brain = g->GetComponent<Brain>();
        // The type is chosen before the first step, since that is when the enemy puts its armour
        // on. Setting it later would leave armour() without the piece this test looks for.
        brain->armortype = type;
        world.Step(kStep);
        engine::SceneObject* worn = brain->armor();
        ASSERT_NE(worn, nullptr);
        EXPECT_EQ(worn->transform().parent(), &g->transform());
        EXPECT_EQ(worn->tag(), "EnemyArmor");
        ASSERT_NE(brain->armorComponent(), nullptr);
        EXPECT_EQ(brain->armorComponent()->armortype, type);
        // One above the wearer's own order draws the armour over the enemy that wears it. Both are
        // on the same sorting layer, so the order decides.
        EXPECT_EQ(worn->GetComponent<engine::SpriteRenderer>()->sortingOrder,
                  g->GetComponent<engine::SpriteRenderer>()->sortingOrder + 1);
        // The wearer is removed and a step run before the next type, because each enemy is placed
        // on the same spot.
        world.Destroy(*g);
        world.Step(kStep);
    }
}

// ---- collision layers -----------------------------------------------------------------------

struct PairCase {
    // Which name comes first does not matter: the test also requires the matrix to give the same
    // answer for both orders.
    const char* a;
    const char* b;
    bool touch;
};

const PairCase kPairs[] = {
    // What the game reacts to.
    {"Enemy", "Enemy", true},  // hypnotised enemies strike enemies
    {"Enemy", "Player", true},
    {"Enemy", "House", true},
    {"Enemy", "Plant", true},
    {"Enemy", "Bullet", true},
    {"Enemy", "Star", true},
    {"Enemy", "Supply", true},
    {"EnemyArmor", "Bullet", true},
    {"EnemyArmor", "Star", true},
    {"Bullet", "Supply", true},
    {"Star", "Supply", true},
    {"Star", "Star", true},  // a custom star meets an ordinary one
    {"Player", "Supply", true},
    {"Default", "Enemy", true},
    // What it never does.
    {"EnemyArmor", "Enemy", false},  // armour sits on its wearer
    {"EnemyArmor", "EnemyArmor", false},
    {"EnemyArmor", "Player", false},
    {"EnemyArmor", "House", false},
    {"Bullet", "Bullet", false},
    {"Bullet", "Star", false},
    {"Bullet", "Player", false},
    {"Bullet", "House", false},
    {"Bullet", "Plant", false},
    {"Player", "Player", false},
    {"Player", "House", false},
    {"House", "Supply", false},
    {"Supply", "Supply", false},
    {"Effect", "Effect", false},
    {"Effect", "Default", false},
    {"Effect", "Enemy", false},
    {"Effect", "Bullet", false},
    {"Effect", "Player", false},
};

TEST_F(BattleAssetsTest, TheLayerMatrixKeepsOnlyThePairsTheGameReactsTo) {
    engine::LayerMatrix matrix;
    // The matrix is read from the file itself rather than taken from a world, so what is tested is
    // the game's data.
    matrix = engine::ReadLayerMatrix(ReadLayersFile());
    for (const PairCase& c : kPairs) {
        const int a = matrix.NameToIndex(c.a), b = matrix.NameToIndex(c.b);
        // An unknown name gives a negative index, which must not reach IsIgnored.
        ASSERT_GE(a, 0) << c.a;
        ASSERT_GE(b, 0) << c.b;
        // The loader's names and the matrix's names agree.
        EXPECT_EQ(a, Layer(c.a));
        EXPECT_EQ(b, Layer(c.b));
        // The matrix stores which pairs are ignored while the table says which touch, hence the
        // negation.
        EXPECT_EQ(!matrix.IsIgnored(a, b), c.touch) << c.a << " - " << c.b;
        EXPECT_EQ(matrix.IsIgnored(a, b), matrix.IsIgnored(b, a));
    }
    const int effect = matrix.NameToIndex("Effect");
    // This covers every layer index, named or not, so a layer added later must be set to ignore
    // Effect too or this check fails.
    for (int layer = 0; layer < engine::LayerMatrix::kLayerCount; ++layer)
        EXPECT_TRUE(matrix.IsIgnored(effect, layer)) << "Effect - " << layer;
}

TEST_F(BattleAssetsTest, AnEnemyWalkingIntoTheHouseLayerDiesButPassesThroughAnEffect) {
    // Puts the game's matrix into the test world, so the contacts below follow the file.
    world.physics().layers() = engine::ReadLayerMatrix(ReadLayersFile());
    struct Case {
        const char* layer;
        bool enemyDies;
    };
    for (const Case& c : {Case{"House", true}, Case{"Effect", false}}) {
        SCOPED_TRACE(c.layer);
        engine::SceneObject& wall = world.CreateObject("wall");
        // The wall keeps the House tag in both cases. Only its layer differs, so the enemy's
        // survival in the second case must come from the matrix and not from a script that checks
        // tags.
        wall.SetTag("House");
        wall.SetLayer(Layer(c.layer));
        // The wall's right edge is at x = 0.5 and the enemy starts at x = 1, walking left along y
        // = 0, well within the wall's height of 8.
        wall.AddComponent<engine::BoxCollider2D>().SetSize({1, 8});
        engine::SceneObject* g = world.Instantiate(LoadTemplate("Enemy/Brain"), Vec3{1, 0, 0});
        const engine::ObjectId id = g->id();
        Run(1.f);
        EXPECT_EQ(!world.IsAlive(id), c.enemyDies);
        // Only the survivor is destroyed by hand, as g no longer points at a living object in the
        // other case. The wall is cleared and a step run so that the next case starts with
        // neither.
        if (world.IsAlive(id)) world.Destroy(*g);
        world.Destroy(wall);
        world.Step(kStep);
    }
}

// ---- the battle scene -----------------------------------------------------------------------

TEST_F(BattleAssetsTest, TheBuildListPutsTheBattleSceneSecond) {
    // The position in this list is the scene's build index, counted from 0, so the battle scene
    // gets index 1. Inserting a scene before it would change that number.
    EXPECT_EQ(Db().BuildSceneList(), (std::vector<std::string>{"Title", "SampleScene"}));
    ASSERT_TRUE(world.LoadSceneNow("SampleScene"));
    EXPECT_EQ(world.activeScene().name, "SampleScene");
    EXPECT_EQ(world.activeScene().buildIndex, 1);
}

TEST_F(BattleAssetsTest, TheBattleSceneBuildsWithEveryServiceWired) {
    ASSERT_TRUE(world.LoadSceneNow("SampleScene"));

    engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->sceneObject().name(), "Main Camera");
    EXPECT_EQ(camera->sceneObject().tag(), "MainCamera");
    EXPECT_FLOAT_EQ(camera->orthographicSize, 5.f);
    EXPECT_FLOAT_EQ(camera->transform().position().z, -10.f);

    engine::SceneObject* background = world.Find("background");
    ASSERT_NE(background, nullptr);
    auto* lawn = background->GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(lawn, nullptr);
    EXPECT_EQ(lawn->sprite, Db().LoadSprite("Images/background1"));
    EXPECT_EQ(lawn->sortingLayerName, "Background");

    // The game manager: the whole sound catalogue in index order, and the catalogues.
    auto* manager = world.FindComponent<GameManager>();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(GameManager::instance.get(), manager);
    ASSERT_EQ(manager->Sounds.size(), 39u);
    for (size_t i = 0; i < manager->Sounds.size(); ++i) {
        ASSERT_NE(manager->Sounds[i], nullptr) << "sound " << i;
        // The position of a sound is what counts: index 2 must be "sfx02", the clip by which the
        // minute-long battle below counts its waves.
        EXPECT_EQ(manager->Sounds[i]->name, fmt::format("sfx{:02}", i));
    }
    for (size_t i = 0; i < std::size(kArmors); ++i)
        EXPECT_NE(GameManager::Armors[i], nullptr) << "armour " << i;
    for (size_t i = 0; i < std::size(kEffects); ++i)
        EXPECT_NE(GameManager::Effects[i], nullptr) << "effect " << i;
    EXPECT_NE(GameManager::Materials[0], nullptr);
    // The manager must refer to the very Spawn that is in the scene, not merely to some object of
    // that type.
    EXPECT_EQ(manager->SpawnScript.get(), world.FindComponent<Spawn>());

    // The wave director and its spawn points along the right edge, top to bottom.
    auto* spawn = world.FindComponent<Spawn>();
    ASSERT_NE(spawn, nullptr);
    EXPECT_EQ(spawn->Brain, &LoadTemplate("Enemy/Brain"));
    ASSERT_EQ(spawn->sp.size(), 6u);
    // A set keeps equal heights once, so six entries prove six separate lanes. Its first and last
    // values are the lowest and highest lane, which must sit at -3.5 and 3.5.
    std::set<float> rows;
    for (size_t i = 0; i < spawn->sp.size(); ++i) {
        engine::SceneObject* point = spawn->sp[i].get();
        ASSERT_NE(point, nullptr) << "spawn point " << i;
        EXPECT_EQ(point->name(), "SpawnPoint" + std::to_string(i));
        Vec3 at = point->transform().position();
        EXPECT_NEAR(at.x, 8.2f, 1e-4f);
        EXPECT_GE(at.y, -3.5f - 1e-4f);
        EXPECT_LE(at.y, 3.5f + 1e-4f);
        rows.insert(at.y);
    }
    EXPECT_EQ(rows.size(), 6u);
    EXPECT_NEAR(*rows.begin(), -3.5f, 1e-4f);
    EXPECT_NEAR(*rows.rbegin(), 3.5f, 1e-4f);

    // The day-night cycle drives the scene's global light and the lawn.
    auto* cycle = world.FindComponent<DayNightCycle>();
    ASSERT_NE(cycle, nullptr);
    engine::Light2D* light = cycle->GlobalLight.get();
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->kind, engine::LightKind::Global);
    EXPECT_FLOAT_EQ(light->intensity, 0.75f);
    // The cycle has to hold the same renderer that was checked as the background above, or it
    // would tint something other than the lawn.
    EXPECT_EQ(cycle->BackGround.get(), lawn);

    EXPECT_NE(world.FindComponent<DamageTextManager>(), nullptr);
    EXPECT_NE(world.FindComponent<DestroyOutOfBounds>(), nullptr);
    EXPECT_NE(world.FindComponent<engine::EventSystem>(), nullptr);

    // The screen canvas the HUD is laid out on, scaled from 960 x 540.
    engine::SceneObject* hud = RootNamed("Canvas");
    ASSERT_NE(hud, nullptr);
    auto* hudCanvas = hud->GetComponent<engine::Canvas>();
    ASSERT_NE(hudCanvas, nullptr);
    EXPECT_TRUE(hudCanvas->isScreenSpace());
    auto* scaler = hud->GetComponent<engine::CanvasScaler>();
    ASSERT_NE(scaler, nullptr);
    EXPECT_EQ(scaler->uiScaleMode, engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    EXPECT_FLOAT_EQ(scaler->referenceResolution.x, 960.f);
    EXPECT_FLOAT_EQ(scaler->referenceResolution.y, 540.f);
    // The manager lists a single canvas, the HUD. The canvases carried by the character and the
    // house do not belong in this list.
    ASSERT_EQ(manager->canvas.size(), 1u);
    EXPECT_EQ(manager->canvas[0].get(), hudCanvas);
}

TEST_F(BattleAssetsTest, AMinuteOfBattleSendsWavesAcrossTheLawnIntoTheHouseAndTheCharacter) {
    ASSERT_TRUE(world.LoadSceneNow("SampleScene"));
    auto& audio = static_cast<engine::HeadlessAudio&>(world.audio());
    engine::SceneObject* houseObject = world.FindWithTag("House");
    ASSERT_NE(houseObject, nullptr);
    House* house = houseObject->GetComponent<House>();
    engine::SceneObject* hero = world.FindWithTag("Player");
    ASSERT_NE(hero, nullptr);
    Player* player = hero->GetComponent<Player>();

    // Where a walker ends when it walks into the house or into the character standing still.
    auto* houseBox = house->GetComponent<engine::BoxCollider2D>();
    // The enemies come from the right, so the box's right edge is where they meet the house. The
    // calculation takes the house as unscaled and its box as centred.
    const float houseRight = house->transform().position().x + houseBox->size().x / 2;
    // The enemy's box is measured on a throwaway instance placed at y = 20, far from the lanes.
    // The template scales by 3, so half the box is size * 3 / 2 = size * 1.5.
    const Vec2 enemyHalf = [&] {
        const engine::Template& t = LoadTemplate("Enemy/Brain");
        engine::SceneObject* probe = world.Instantiate(t, Vec3{0, 20, 0});
        const Vec2 half{probe->GetComponent<engine::BoxCollider2D>()->size().x * 1.5f,
                        probe->GetComponent<engine::BoxCollider2D>()->size().y * 1.5f};
        world.Destroy(*probe);
        return half;
    }();

    // The record of one enemy, kept after the enemy is gone. The frames count is positive while it
    // is being followed and becomes -1 once its end has been accounted for, so its damage is added
    // only once.
    struct Seen {
        Vec3 first;
        Vec3 last;
        int frames = 0;
        int damage = 0;
    };
    std::map<uint64_t, Seen> seen;  // by object id
    // Packs generation and index into one number: generation 2 with index 5 gives 2 * 2^32 + 5. An
    // index used again with a new generation is therefore a different enemy and not a jump of the
    // old one.
    auto key = [](engine::ObjectId id) { return (uint64_t{id.generation} << 32) | id.index; };
    double firstEnemyAt = -1;
    size_t mostAtOnce = 0;
    int intoHouse = 0, intoCharacter = 0;  // damage dealt to each

    // 3600 steps make up the minute: the timer check after the loop expects 60 seconds.
    for (int frame = 1; frame <= 3600; ++frame) {
        world.Step(kStep);
        // Stops at once if the game ends early, since the counts and sums after the loop assume a
        // full minute of play.
        ASSERT_EQ(GameManager::gameState, GameManager::GameStateType::Playing);
        std::vector<Brain*> enemies = world.FindComponents<Brain>();
        mostAtOnce = std::max(mostAtOnce, enemies.size());
        if (!enemies.empty() && firstEnemyAt < 0) firstEnemyAt = Spawn::TotalTimer;
        std::set<uint64_t> alive;
        for (Brain* b : enemies) {
            const uint64_t k = key(b->sceneObject().id());
            alive.insert(k);
            const Vec3 at = b->transform().position();
            // try_emplace leaves an existing record alone and reports whether it made a new one,
            // which tells an enemy's first frame from the later ones.
            auto [it, fresh] = seen.try_emplace(k);
            Seen& s = it->second;
            if (fresh) {
                s.first = at;
                EXPECT_NEAR(at.x, 8.2f, 0.2f) << "enemies enter at the right edge";
            } else {
                // The comparison with the last position must come before that position is
                // overwritten below. It is strict, so standing still for a single frame also
                // counts as a failure.
                EXPECT_LT(at.x, s.last.x) << "an enemy stopped or turned back";
                EXPECT_FLOAT_EQ(at.y, s.last.y) << "an enemy left its lane";
            }
            s.last = at;
            // The damage is noted each frame because the enemy cannot be asked any more once it
            // has disappeared.
            s.damage = b->Damage;
            ++s.frames;
        }
        // Nobody fires: an enemy only goes by walking into the house or into the character.
        const Vec3 me = hero->transform().position();
        const auto* myBox = hero->GetComponent<engine::BoxCollider2D>();
        const Vec2 myHalf{myBox->size().x * std::fabs(hero->transform().localScale().x) / 2,
                          myBox->size().y * hero->transform().localScale().y / 2};
        for (auto& [k, s] : seen) {
            // Skips enemies already accounted for and those still walking. What is left has
            // vanished during this frame.
            if (s.frames <= 0 || alive.count(k)) continue;
            const float reach = 0.1f;  // a frame's walk
            // The last position is from the frame before the contact, so one frame's walk is
            // allowed for. The house is tried first, and the character is considered only when the
            // enemy was still too far right for it.
            if (s.last.x <= houseRight + enemyHalf.x + reach) {
                intoHouse += s.damage;
            } else if (std::fabs(s.last.x - me.x) <= myHalf.x + enemyHalf.x + reach &&
                       std::fabs(s.last.y - me.y) <= myHalf.y + enemyHalf.y) {
                // The distance in y gets no allowance, because an enemy keeps its lane and moves
                // in x alone.
                intoCharacter += s.damage;
            } else {
                ADD_FAILURE() << "an enemy vanished at (" << s.last.x << ", " << s.last.y << ")";
            }
            s.frames = -1;
        }
    }

    EXPECT_NEAR(Spawn::TotalTimer, 60.0, 1e-3);
    // The first wave comes one interval (6 s) after the start; then one every 6 s at level 0,
    // one or two enemies each.
    EXPECT_NEAR(firstEnemyAt, 6.0, 2 * kStep);
    // Every wave announces itself with the spawn sound (index 2) and brings one or two walkers
    // (and, rarely, a zombie).
    const auto& played = audio.played();
    // Waves are counted by their sound rather than by enemies, as one wave may bring more than
    // one. Ten are due, at 6, 12 and so on up to 60 s, and the last may fall just past the final
    // frame, so nine is accepted too.
    const auto waves = static_cast<size_t>(std::count_if(
        played.begin(), played.end(), [](const engine::PlayedSound& p) { return p.clip == "sfx02"; }));
    EXPECT_GE(waves, 9u);
    EXPECT_LE(waves, 10u);
    // Each wave brings at least one enemy and at most three: two walkers and a zombie. With ten
    // waves that allows 10 to 30 enemies.
    EXPECT_GE(seen.size(), waves);
    EXPECT_LE(seen.size(), 3 * waves);
    EXPECT_GE(mostAtOnce, 2u);
    // Each walker that arrived took its damage off what it walked into.
    EXPECT_GT(intoHouse, 0) << "no enemy made it across the lawn in a minute";
    // The sums were built from where each enemy vanished, so these checks tie two independent
    // results together: an enemy counted against the wrong target would put both healths off.
    EXPECT_FLOAT_EQ(house->currentHealth, 200.f - static_cast<float>(intoHouse));
    EXPECT_FLOAT_EQ(player->currentHealth, 100.f - static_cast<float>(intoCharacter));
    // Daylight moved on by a minute of the day: 7 o'clock, still day.
    auto* cycle = world.FindComponent<DayNightCycle>();
    ASSERT_NE(cycle, nullptr);
    EXPECT_FLOAT_EQ(cycle->CurrentHour, 7.f);
    EXPECT_FALSE(DayNightCycle::isNight);
    // The light started at 0.75, so anything above 0.76 shows that the cycle is brightening it.
    EXPECT_GT(cycle->GlobalLight->intensity, 0.76f);
}

// ---- the battle scene: the character, the house and the shrink card ------------------------------

TEST_F(BattleAssetsTest, TheCharacterStartsBeforeTheHouseAtFullSizeAndTheShrinkCardLetsItMove) {
    ASSERT_TRUE(world.LoadSceneNow("SampleScene"));
    const std::vector<engine::SceneObject*> heroes = world.FindAllWithTag("Player");
    ASSERT_EQ(heroes.size(), 1u);
    engine::SceneObject* hero = heroes.front();
    EXPECT_EQ(hero->name(), "Player");
    EXPECT_EQ(hero->transform().position(), (Vec3{-5.75f, -0.25f, 0}));
    for (const engine::TypeInfo* type :
         {&Player::StaticType(), &Move::StaticType(), &Fire::StaticType(), &WeaponSwitcher::StaticType()})
        EXPECT_NE(hero->GetComponent(*type), nullptr) << type->name();
    // Until the shrink card has ticked once the character cannot move.
    ASSERT_NE(world.FindComponent<Card9>(), nullptr);
    // Read before the first step on purpose. The speed factor goes from 0 to 1 in the step that
    // follows, so extra steps before this line would hide the starting state.
    EXPECT_FLOAT_EQ(Move::Speedboost, 0.f);
    world.Step(kStep);
    EXPECT_FLOAT_EQ(Move::Speedboost, 1.f);

    // The house stands at the left edge, in front of every lane, and holds its full health.
    House* house = House::instance.get();
    ASSERT_NE(house, nullptr);
    EXPECT_EQ(world.FindAllWithTag("House"), (std::vector<engine::SceneObject*>{&house->sceneObject()}));
    EXPECT_EQ(house->sceneObject().layer(), Layer("House"));
    auto* box = house->GetComponent<engine::BoxCollider2D>();
    ASSERT_NE(box, nullptr);
    const float houseX = house->transform().position().x;
    // Leaves at least half a unit between the house's right edge and the character's starting
    // position.
    EXPECT_LT(houseX + box->size().x / 2, hero->transform().position().x - 0.5f);
    EXPECT_GT(houseX - box->size().x / 2, -8.31f - 0.5f);
    // The outermost lanes are at 3.5 and -3.5, so a half height of at least 4 covers them with
    // half a unit to spare.
    EXPECT_GE(box->size().y / 2, 3.5f + 0.5f) << "a lane passes the house by";
    ASSERT_NE(house->HpBar.get(), nullptr);
    ASSERT_NE(house->HouseImage.get(), nullptr);
    EXPECT_EQ(house->HouseImage->sprite, Db().LoadSprite("Images/House"));
    EXPECT_FLOAT_EQ(house->currentHealth, 200.f);
    EXPECT_EQ(house->Health, 200);

    // The shrink card's first tick gave it its normal size and left it opaque and touchable.
    EXPECT_EQ(hero->transform().localScale(), (Vec3{2, 2, 1}));
    EXPECT_EQ(Move::originalScale, (Vec3{2, 2, 1}));
    EXPECT_TRUE(hero->GetComponent<engine::BoxCollider2D>()->enabled());
    // The key stays down during the run, as no release is queued. Moving by more than half a unit
    // in half a second shows that the speed factor really lets the character walk.
    world.input().QueueKey(engine::KeyCode::D, true);
    Run(0.5f);
    EXPECT_GT(hero->transform().position().x, -5.75f + 0.5f);

    // Its bars ride just above its head, and are about as wide as it.
    Player* player = hero->GetComponent<Player>();
    // The bar is measured after the walk, so the check also shows that it moved along with the
    // character instead of staying at the start.
    std::array<Vec3, 4> bar = player->HpBar->GetComponent<engine::RectTransform>()->GetWorldCorners();
    // The art is doubled because the character's scale is 2; the limits on the bar are fractions
    // of what is seen on screen.
    const Vec2 art = Db().LoadSprite("Images/Player")->worldSize() * 2.f;
    const Vec3 at = hero->transform().position();
    EXPECT_GT(bar[0].y, at.y + art.y / 2 - 0.1f);
    EXPECT_LT(bar[1].y, at.y + art.y / 2 + 0.8f);
    EXPECT_GT(bar[2].x - bar[0].x, art.x * 0.4f);
    EXPECT_LT(bar[2].x - bar[0].x, art.x * 0.9f);
}

TEST_F(BattleAssetsTest, ARevivedCharacterComesBackAtTheSameSizeAsTheFirst) {
    ASSERT_TRUE(world.LoadSceneNow("SampleScene"));
    // One step lets the shrink card set the character's size before it is recorded as the size to
    // compare with.
    world.Step(kStep);
    engine::SceneObject* first = world.FindWithTag("Player");
    const Vec3 size = first->transform().localScale();
    const engine::ObjectId firstId = first->id();  // `first` dangles once it is destroyed
    world.Destroy(*first);
    world.Step(kStep);
    // A revival has to be available before Restart is called. The step afterwards gives the new
    // character the same first tick as the original had.
    GameManager::reviveCount = 1;
    ReStart::instance->Restart();
    world.Step(kStep);
    engine::SceneObject* again = world.FindWithTag("Player");
    ASSERT_NE(again, nullptr);
    // A different id proves that this is a new object and not the old one still lying around.
    EXPECT_NE(again->id(), firstId);
    EXPECT_EQ(again->transform().position(), (Vec3{-5.75f, -0.25f, 0}));
    EXPECT_EQ(again->transform().localScale(), size);
    EXPECT_EQ(Move::originalScale, size);
}

TEST_F(BattleAssetsTest, TheCharactersProjectileMenuRingsItAndChoosesByClick) {
    ASSERT_TRUE(world.LoadSceneNow("SampleScene"));
    world.Step(kStep);
    engine::SceneObject* hero = world.FindWithTag("Player");
    auto* switcher = hero->GetComponent<WeaponSwitcher>();
    ASSERT_NE(switcher, nullptr);
    engine::SceneObject* menu = switcher->AlternativeProjectiles.get();
    ASSERT_NE(menu, nullptr) << "the character found no menu";
    EXPECT_EQ(menu, &hero->transform().Find("Canvas/AlternativeProjectiles")->sceneObject());
    EXPECT_FALSE(menu->activeSelf());

    // Press and release are queued in separate steps, so the game sees a complete click with the
    // button down for one frame. Mouse button 1 is the right one.
    world.input().QueueMouseButton(1, true);
    world.Step(kStep);
    world.input().QueueMouseButton(1, false);
    world.Step(kStep);
    ASSERT_TRUE(menu->activeSelf());

    // The four buttons sit around the character, clear of its middle, each where its d-pad
    // direction points (the character faces right).
    const Vec3 at = hero->transform().position();
    struct Entry {
        const char* name;
        Vec2 direction;
    };
    for (const Entry& e :
         {Entry{"AlternativeProjectilesButton", {0, 1}}, Entry{"AlternativeProjectilesButton1", {1, 0}},
          Entry{"AlternativeProjectilesButton2", {0, -1}}, Entry{"AlternativeProjectilesButton3", {-1, 0}}}) {
        SCOPED_TRACE(e.name);
        engine::Transform* button = menu->transform().Find(e.name);
        ASSERT_NE(button, nullptr);
        std::array<Vec3, 4> c =
            button->sceneObject().GetComponent<engine::RectTransform>()->GetWorldCorners();
        const Vec2 centre{(c[0].x + c[2].x) / 2 - at.x, (c[0].y + c[2].y) / 2 - at.y};
        // The first product is the distance along the expected direction, the second the distance
        // off to the side. For direction (1, 0) and a centre at (1, 0.05) they are 1 and -0.05, so
        // the button passes both limits.
        EXPECT_GT(centre.x * e.direction.x + centre.y * e.direction.y, 0.8f);
        EXPECT_LT(std::fabs(centre.x * e.direction.y - centre.y * e.direction.x), 0.1f);
        EXPECT_GT(c[2].x - c[0].x, 0.5f) << "too small to click";
    }

    // A click on the star picks it; the next left click anywhere closes the menu.
    engine::Rect star = menu->transform()
                            .Find("AlternativeProjectilesButton1")
                            ->sceneObject()
                            .GetComponent<engine::RectTransform>()
                            ->screenRect();
    // The pointer is moved a step ahead of the press, so it already rests on the button when the
    // click arrives.
    world.input().QueueMouseMove({star.x + star.width / 2, star.y + star.height / 2});
    world.Step(kStep);
    world.input().QueueMouseButton(0, true);
    world.Step(kStep);
    world.input().QueueMouseButton(0, false);
    world.Step(kStep);
    EXPECT_EQ(WeaponSwitcher::currentProjectileType, GameManager::ProjectileType::Star);
    EXPECT_TRUE(menu->activeSelf());
    // The middle of the 1280 x 720 screen, away from the star button. The menu was still open
    // after the choice itself, so it takes this second click to close it.
    world.input().QueueMouseMove({640, 360});
    world.input().QueueMouseButton(0, true);
    world.Step(kStep);
    world.input().QueueMouseButton(0, false);
    world.Step(kStep);
    EXPECT_FALSE(menu->activeSelf());
}

// ---- the battle scene: the HUD -----------------------------------------------------------------

engine::Rect ScreenRectOf(engine::SceneObject& g) {
    // The object must have a RectTransform, as there is no check for null. The result is in screen
    // pixels, the unit the pointer events use.
    return g.GetComponent<engine::RectTransform>()->screenRect();
}

// The comparisons are strict, so rectangles that merely share an edge do not overlap: x from 0 to
// 10 and x from 10 to 20 fail at 10 < 10.
bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

struct ScreenCase {
    int width, height;
};

// The test framework finds this function by its name and uses it to show the parameter, so a
// failing case reads as 1920x1080 instead of raw bytes.
void PrintTo(const ScreenCase& c, std::ostream* os) {
    *os << c.width << "x" << c.height;
}

class BattleHudTest : public BattleAssetsTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(BattleHudTest, TheControlsAreOnTheScreenAndClearOfEachOther) {
    // The window size is reported before the scene loads, so the HUD is laid out for it from the
    // start.
    world.platform().screen().ReportWindow(GetParam().width, GetParam().height,
                                           engine::FullScreenMode::Windowed);
    ASSERT_TRUE(world.LoadSceneNow("SampleScene"));
    world.Step(kStep);
    auto* manager = GameManager::instance.get();
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->UpperControls.size(), 5u);
    ASSERT_EQ(manager->LowerControls.size(), 1u);
    std::vector<engine::SceneObject*> controls;
    for (const auto& c : manager->UpperControls) controls.push_back(c.get());
    controls.push_back(manager->LowerControls[0].get());
    // The star button is in neither of the manager's lists, so it is added by hand, which makes
    // seven controls.
    controls.push_back(world.Find("Canvas/StarButton"));
    engine::SceneObject* hud = RootNamed("Canvas");
    std::vector<engine::Rect> rects;
    for (engine::SceneObject* c : controls) {
        ASSERT_NE(c, nullptr);
        SCOPED_TRACE(c->name());
        EXPECT_EQ(c->transform().parent(), &hud->transform());
        EXPECT_TRUE(c->activeInHierarchy());
        const engine::Rect r = ScreenRectOf(*c);
        EXPECT_GE(r.x, 0.f);
        EXPECT_GE(r.y, 0.f);
        EXPECT_LE(r.xMax(), static_cast<float>(GetParam().width));
        EXPECT_LE(r.yMax(), static_cast<float>(GetParam().height));
        // Each control is compared with the ones before it, which covers every pair once. The
        // rectangle is added after the loop so that it is not compared with itself.
        for (size_t i = 0; i < rects.size(); ++i)
            EXPECT_FALSE(Overlap(r, rects[i])) << "overlaps " << controls[i]->name();
        rects.push_back(r);
    }
}

// Two sizes of the same 16:9 shape and one wider, 2400 / 1080 = 2.22, to catch controls that
// collide or leave the screen when only the width grows.
INSTANTIATE_TEST_SUITE_P(WideScreens, BattleHudTest,
                         ::testing::Values(ScreenCase{1280, 720}, ScreenCase{1920, 1080},
                                           ScreenCase{2400, 1080}));

TEST_F(BattleAssetsTest, OnAFourByThreeScreenTheRatioTableMovesTheSixControls) {
    // 1024 / 768 = 1.33, far narrower than the wide shapes above. For it the scaler's reference
    // changes from 960 x 540 to 600 x 600, with width and height weighted equally.
    world.platform().screen().ReportWindow(1024, 768, engine::FullScreenMode::Windowed);
    ASSERT_TRUE(world.LoadSceneNow("SampleScene"));
    world.Step(kStep);
    auto* manager = GameManager::instance.get();
    auto* scaler = RootNamed("Canvas")->GetComponent<engine::CanvasScaler>();
    EXPECT_EQ(scaler->referenceResolution, (Vec2{600, 600}));
    EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight, 0.5f);
    // The positions are listed in the order of UpperControls, so reordering that list in the scene
    // breaks this test even if the screen looks the same.
    const Vec2 upper[5] = {{310, 180}, {-120, 222}, {310, 240}, {296, 210}, {324, 210}};
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const Vec3 p = manager->UpperControls[i]->transform().localPosition();
        EXPECT_NEAR(p.x, upper[i].x, 1e-3f);
        EXPECT_NEAR(p.y, upper[i].y, 1e-3f);
    }
    const Vec3 lower = manager->LowerControls[0]->transform().localPosition();
    EXPECT_NEAR(lower.x, 225.f, 1e-3f);
    EXPECT_NEAR(lower.y, -245.f, 1e-3f);
}

TEST_F(BattleAssetsTest, TheStarButtonAsksTheCharacterForAPaidStar) {
    ASSERT_TRUE(world.LoadSceneNow("SampleScene"));
    world.Step(kStep);
    engine::SceneObject* button = world.Find("Canvas/StarButton");
    ASSERT_NE(button, nullptr);
    EXPECT_NE(button->GetComponent<StarButton>(), nullptr);
    ASSERT_NE(button->GetComponent<engine::Button>(), nullptr);
    Fire* fire = world.FindWithTag("Player")->GetComponent<Fire>();
    EXPECT_FLOAT_EQ(fire->nextFireTime, 0.f);

    // Both values are set after the scene has loaded and stepped, so its start cannot overwrite
    // them. One star then takes 100 - 25 = 75.
    GameManager::Sun = 100;
    Bullet::Price = 25;
    const engine::Rect r = ScreenRectOf(*button);
    world.input().QueueMouseMove({r.x + r.width / 2, r.y + r.height / 2});
    world.Step(kStep);
    world.input().QueueMouseButton(0, true);
    world.Step(kStep);
    world.input().QueueMouseButton(0, false);
    world.Step(kStep);
    EXPECT_EQ(GameManager::Sun, 75u) << "the star was not paid for";
    // The shot sets the next fire time to its own moment plus the interval. The clock has run on a
    // little since then, hence the tolerance of two steps.
    EXPECT_NEAR(fire->nextFireTime, engine::Time::time() + fire->fireInterval, 2 * kStep);
    // The one shot is the star: the click fired no volley as well.
    EXPECT_EQ(world.CountWithTag("Bullet"), 1u) << "the click fired a volley as well";
    EXPECT_EQ(world.FindComponents<StarBullet>().size(), 1u);
}

// ---- the battle scene: the touch joystick --------------------------------------------------------

TEST_F(BattleAssetsTest, TheTouchJoystickIsHiddenOnADesktop) {
    ASSERT_TRUE(world.LoadSceneNow("SampleScene"));
    engine::SceneObject* stick = world.Find("Canvas/JoystickController");
    ASSERT_NE(stick, nullptr);
    // The stick is inactive but still in the scene, so Find reaches it and the manager can keep it
    // in its list for phones.
    EXPECT_FALSE(stick->activeSelf());
    auto* manager = GameManager::instance.get();
    ASSERT_EQ(manager->AndroidControls.size(), 1u);
    EXPECT_EQ(manager->AndroidControls[0].get(), stick);
    auto* joystick = stick->GetComponent<VirtualJoystick>();
    ASSERT_NE(joystick, nullptr);
    ASSERT_NE(joystick->joystickBackground.get(), nullptr);
    ASSERT_NE(joystick->joystickHandle.get(), nullptr);
    EXPECT_EQ(joystick->joystickBackground->sprite, Db().LoadSprite("Images/JoystickBase"));
    EXPECT_EQ(joystick->joystickHandle->sprite, Db().LoadSprite("Images/JoystickHandle"));
    EXPECT_EQ(joystick->joystickHandle->transform().parent(), &stick->transform());
}

TEST_F(BattleAssetsTest, OnAPhoneTheJoystickSteersTheCharacterAndStillLetsItFire) {
    // The platform is chosen before loading, so that everything that looks at it while the scene
    // starts sees a phone.
    world.platform().SetPlatform(engine::PlatformKind::Android);
    ASSERT_TRUE(world.LoadSceneNow("SampleScene"));
    world.Step(kStep);
    engine::SceneObject* stick = world.Find("Canvas/JoystickController");
    ASSERT_NE(stick, nullptr);
    EXPECT_TRUE(stick->activeInHierarchy());
    engine::SceneObject* hero = world.FindWithTag("Player");
    EXPECT_EQ(hero->GetComponent<Move>()->virtualJoystick.get(), stick->GetComponent<VirtualJoystick>());

    // A finger down right of the stick's centre and held there.
    const engine::Rect r = ScreenRectOf(*stick);
    const Vec2 centre{r.x + r.width / 2, r.y + r.height / 2};
    const Vec3 start = hero->transform().position();
    // A quarter of the width is halfway from the centre to the right edge. The finger is on the
    // centre's height, so the input is purely sideways and y must not change.
    world.input().QueueTouch(0, engine::TouchPhase::Began, {centre.x + r.width / 4, centre.y});
    Run(0.5f);
    EXPECT_GT(stick->GetComponent<VirtualJoystick>()->GetInputVector().x, 0.4f);
    EXPECT_GT(hero->transform().position().x, start.x + 0.3f);
    EXPECT_NEAR(hero->transform().position().y, start.y, 1e-4f);
    EXPECT_GT(world.CountWithTag("Bullet"), 3u) << "a finger on the joystick should still fire";
    world.input().QueueTouch(0, engine::TouchPhase::Ended, {centre.x + r.width / 4, centre.y});
    // The release is taken up in this step. The position is noted after it, so any later movement
    // would mean that the stick kept its last input.
    world.Step(kStep);
    const Vec3 stopped = hero->transform().position();
    Run(0.2f);
    EXPECT_EQ(hero->transform().position(), stopped);
}

// ---- the battle scene: the game-over panel -------------------------------------------------------

TEST_F(BattleAssetsTest, TheGameOverPanelWaitsHiddenAboveTheHud) {
    ASSERT_TRUE(world.LoadSceneNow("SampleScene"));
    world.Step(kStep);
    ReStart* panel = ReStart::instance.get();
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->ReStartUI.get(), nullptr);
    EXPECT_FALSE(panel->ReStartUI->activeSelf());
    for (const engine::Text* t :
         {panel->ReStartText.get(), panel->BottomText.get(), panel->ScoreText.get()}) {
        ASSERT_NE(t, nullptr);
        EXPECT_TRUE(t->supportRichText);
        EXPECT_TRUE(t->transform().IsChildOf(panel->transform()));
    }
    ASSERT_NE(panel->ReStartImage.get(), nullptr);
    EXPECT_EQ(panel->ReStartImage->sprite, Db().LoadSprite("Images/House"));
    auto* own = panel->GetComponent<engine::Canvas>();
    auto* hud = RootNamed("Canvas")->GetComponent<engine::Canvas>();
    ASSERT_NE(own, nullptr);
    // The panel has its own canvas with a higher sorting order, which puts it in front of the HUD
    // when both are shown.
    EXPECT_GT(own->sortingOrder, hud->sortingOrder);

    // Opened for a fallen character, it covers the whole screen and shows the phonograph.
    ReStart::ShowReStartUI(true);
    world.Step(kStep);
    const engine::Rect cover = ScreenRectOf(*panel->ReStartUI);
    EXPECT_FLOAT_EQ(cover.width, 1280.f);
    EXPECT_FLOAT_EQ(cover.height, 720.f);
    EXPECT_EQ(panel->ReStartImage->sprite, Db().LoadSprite("Images/Phonograph"));
    EXPECT_EQ(engine::Time::timeScale(), 0.f);
    // Opening the panel stopped the clock. The time scale is set through a static call and not
    // through this world, so it is put back to keep later tests from starting frozen.
    engine::Time::SetTimeScale(1.f);
}

}  // namespace
