/*
 * Holds the state shared across a run and the services built on it: asset catalogues, sounds,
 * effects, projectile rings, gamepad vibration and screen layout. OnCreate settles which manager
 * survives, adapts the layout, finds the partner scripts and fills the catalogues; OnActivate then
 * sets the starting sun. The static services reach the live object through Instance() where they
 * need one and do nothing without it. QuickRestart clears part of the state, reloads the scene and
 * drops the surviving roots.
 */
#include "Script/GameManager.h"

#include <cmath>
#include <ctime>
#include <optional>

#include <fmt/format.h>

#include "Script/Spawn.h"
#include "Script/UI/Card0.h"
#include "Script/UI/Modifier.h"
#include "Script/UI/Music.h"
#include "Script/UI/Pause.h"
#include "Title/Script/UI/Setting.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/audio/AudioBackend.h"
#include "engine/core/ClassState.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/scene/LoadError.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"

using engine::Handle;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

// Unsigned, so taking away more than is held wraps to a huge amount; compare before subtracting.
uint32_t GameManager::Sun = 0;
int64_t GameManager::Spend = 0;
uint32_t GameManager::reviveCount = 0;
float GameManager::BulletDamage = 0.f;
bool GameManager::DebugMode = false;
bool GameManager::VideoMode = false;
bool GameManager::isMove_Prop = true;
bool GameManager::isMove_Enemy = true;
bool GameManager::isMove_Player = true;
bool GameManager::isMove_Bullet = true;
GameManager::GameStateType GameManager::gameState = GameManager::GameStateType::Playing;
// Set in OnCreate and used to tell the ruling manager from a duplicate.
Handle<GameManager> GameManager::instance;
// A separate cache, filled by the first Instance() call that finds a manager.
Handle<GameManager> GameManager::_instance;
// The catalogues are filled by LoadRes. A slot is null until then, and stays null if its asset
// could not be loaded.
GameManager::TemplateCatalogue GameManager::Armors{};
GameManager::TemplateCatalogue GameManager::Effects{};
GameManager::TemplateCatalogue GameManager::GameObjects{};
GameManager::TemplateCatalogue GameManager::Plants{};
GameManager::TemplateCatalogue GameManager::Projectiles{};
GameManager::TemplateCatalogue GameManager::Props{};
std::array<const engine::Material*, GameManager::kCatalogueSize> GameManager::Materials{};
std::array<const engine::Sprite*, GameManager::kCatalogueSize> GameManager::Sprites{};
// Maps a sound index to the time of its last play, which limits how often it may repeat.
std::map<int32_t, float> GameManager::lastPlayTimes;

namespace {

// The asset database looks for templates under Templates/ and for materials under Materials/,
// so template keys are the tails as listed and the whole material key loses its folder.
constexpr std::string_view kSpriteFolder = "Images/";
constexpr std::string_view kMaterialFolder = "Materials/";

// The order is a contract: Brain reads the slot as the armour type's value minus one.
constexpr std::array<std::string_view, 5> kArmorKeys = {"Armor/Cone", "Armor/Bucket", "Armor/Glasses",
                                                        "Armor/Screendoor", "Armor/Zamboni"};
// The place in each of these lists is the catalogue index, so a key inserted in the middle shifts
// the ones after it.
constexpr std::array<std::string_view, 9> kEffectKeys = {
    "Effects/Cherry Bomb Effect",    "Effects/CobCannon Popcorn Effect", "Effects/Hammer Effect",
    "Effects/LevelUp Effect",        "Effects/lightning Effect",         "Effects/SnowPea Effect",
    "Effects/Vase Destroyed Effect", "Effects/Creeper Explode Effect",   "Effects/Brain Devour Effect"};
constexpr std::array<std::string_view, 1> kPlayerObjectKeys = {"Player"};
constexpr std::array<std::string_view, 2> kPlantKeys = {"Tallnut", "PuffShroom"};
constexpr std::array<std::string_view, 15> kProjectileKeys = {
    "Projectiles/Bullet",    "Projectiles/Star",        "Projectiles/CherryBulllet",
    "Projectiles/SoundWave", "Projectiles/SnowPea",     "Projectiles/VerticalSnowPea",
    "Projectiles/CobCannon", "Projectiles/BigPuff",     "Projectiles/MiniPuff",
    "Projectiles/BigStar",   "Projectiles/Hammer",      "Projectiles/Diamond",
    "Projectiles/Satellite", "Projectiles/CreeperHead", "Projectiles/Chomper"};
constexpr std::array<std::string_view, 3> kPropKeys = {"Fertilizer", "Taco", "Vase"};
constexpr std::array<std::string_view, 1> kMaterialKeys = {"Materials/SunFlower/SunFlowerMaterial"};
// Brain takes slot 1 for zombies and slot 2 for Steve.
constexpr std::array<std::string_view, 3> kSpriteKeys = {"Phonograph", "ZombieHead", "SteveHead"};

// Loads one slot; a missing asset leaves it empty, and so does a malformed one, whose reason
// (file, place, what was wrong) goes to the error stream instead of ending the game.
template <class T, class Load>
const T* LoadSlot(std::string_view key, Load load) {
    engine::World* world = engine::World::CurrentOrNull();
    engine::AssetDatabase* db = world ? world->assets() : nullptr;
    // Without a world or an asset database the slot stays empty and nothing is printed.
    if (!db) return nullptr;
    try {
        // LoadError is the one exception handled here; any other passes to the caller.
        return load(*db, key);
    } catch (const engine::LoadError& e) {
        fmt::print(stderr, "asset \"{}\" left out of the catalogue: {}\n", key, e.what());
        return nullptr;
    }
}

// N must not exceed the catalogue size, as nothing checks it here. Slots from N onwards keep what
// they held.
template <size_t N>
void LoadTemplates(GameManager::TemplateCatalogue& catalogue, const std::array<std::string_view, N>& tails) {
    for (size_t i = 0; i < N; ++i) {
        catalogue[i] = LoadSlot<engine::Template>(
            tails[i], [](engine::AssetDatabase& db, std::string_view k) { return db.LoadTemplate(k); });
    }
}

// One row of the screen-ratio table. Empty optionals leave the scene's value.
struct RatioRow {
    float ratio;
    // True accepts a ratio within 0.05 of the row's; false demands equality.
    bool near;
    std::optional<Vec2> reference;
    std::optional<float> match;
    // Positions for the UpperControls entries with the same index; an empty one leaves that
    // control alone.
    std::array<std::optional<Vec2>, 5> upper;
    // Position for the first LowerControls entry.
    std::optional<Vec2> lower;
};

const std::array<RatioRow, 8>& RatioTable() {
    static const std::array<RatioRow, 8> rows = {{
        {1.8f, false, {}, 0.f, {}, {}},
        {2.0f, false, {}, 0.3f, {}, {}},
        {1.3f,
         true,
         Vec2{600, 600},
         0.5f,
         {Vec2{310, 180}, Vec2{-120, 222}, Vec2{310, 240}, Vec2{296, 210}, Vec2{324, 210}},
         Vec2{225, -245}},
        {1.4f,
         true,
         Vec2{600, 600},
         0.42f,
         {Vec2{310, 163.5f}, Vec2{-120, 210}, Vec2{310, 220}, Vec2{296, 192}, Vec2{324, 192}},
         Vec2{225, -225}},
        {1.5f, false, Vec2{600, 600}, 0.35f, {Vec2{320, 153.5f}}, Vec2{225, -215.5f}},
        {1.6f, true, Vec2{600, 600}, 0.4f, {Vec2{320, 153.5f}}, Vec2{240, -215}},
        {2.2f, true, {}, 0.45f, {}, {}},
        {3.0f, false, {}, 0.65f, {}, {}},
    }};
    return rows;
}

const RatioRow* FindRow(float ratio) {
    for (const RatioRow& row : RatioTable()) {
        // The exact test works because RoundedScreenRatio divides a whole number of tenths by 10:
        // 18 / 10.f yields the same float as the literal 1.8f.
        bool hit = row.near ? std::fabs(ratio - row.ratio) < 0.05f : ratio == row.ratio;
        if (hit) return &row;
    }
    // Ratios without a row, such as 1.7, keep the layout the scene was made with.
    return nullptr;
}

// Today's local date read as the number yyyyMMdd.
uint32_t TodayAsNumber() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0, hence the two corrections. The factors leave two
    // digits each for month and day.
    return static_cast<uint32_t>((local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday);
}

// Being destroyed counts as gone: such a manager must neither be counted nor be the instance.
bool Alive(const Handle<GameManager>& h) {
    return h && !h->sceneObject().destroying();
}

}  // namespace

void GameManager::Describe(engine::TypeBuilder<GameManager>& t) {
    t.Field("isVideoMode", &GameManager::isVideoMode);
    t.Field("Sounds", &GameManager::Sounds);
    t.Field("canvas", &GameManager::canvas);
    t.Field("UpperControls", &GameManager::UpperControls);
    t.Field("LowerControls", &GameManager::LowerControls);
    t.Field("AndroidControls", &GameManager::AndroidControls);
    // The name must match the string that StopVibrationAfterDelay passes to Invoke.
    t.Method("StopVibration", &GameManager::StopVibrationInvoked);
}

// A duplicate manager is marked for destruction but runs this method to the end, so it also adapts
// the layout and reloads the shared catalogues. The order keeps it from becoming instance, because
// that step checks the mark.
void GameManager::OnCreate() {
    // Copies the designer's setting into the class-wide flag before OnActivate reads it.
    VideoMode = isVideoMode;
    gameState = GameStateType::Playing;

    // Managers already on their way out (a clean-up in progress) do not count.
    engine::World& world = sceneObject().world();
    size_t managers = 0;
    world.ForEachOfType(GameManager::StaticType(), true, [&managers](engine::Component* c) {
        if (!c->sceneObject().destroying()) ++managers;
    });
    // This manager is part of the count, so two means another one is already there.
    if (managers >= 2) {
        engine::Destroy(&sceneObject());
    } else {
        engine::SurviveSceneLoads(&sceneObject());
    }

    // The on-screen controls stay visible on Android and are hidden on every other platform.
    if (engine::Application::platform() == engine::PlatformKind::Android) {
        engine::Application::SetTargetFrameRate(120);
    } else {
        for (const auto& control : AndroidControls)
            if (SceneObject* g = control.get()) g->SetActive(false);
    }

    ApplyScreenRatio(RoundedScreenRatio(engine::Screen::width(), engine::Screen::height()));

    // An instance that is gone or on its way out is replaced, provided this manager is staying.
    if (!Alive(instance)) {
        if (!sceneObject().destroying()) {
            instance = this;
            engine::SurviveSceneLoads(&sceneObject());
        }
    } else if (instance.get() != this) {
        // A living instance wins over this one, whatever the count above said.
        engine::Destroy(&sceneObject());
    }

    // Each of these may come back null when the scene has no such component.
    pauseScript = world.FindComponent<Pause>();
    card0Script = world.FindComponent<Card0>();
    MusicScript = world.FindComponent<Music>();
    SpawnScript = world.FindComponent<Spawn>();
    ModifierScript = world.FindComponent<Modifier>();

    LoadRes();
}

void GameManager::OnActivate() {
    // A duplicate that destroyed itself at creation must not reset the running game's sun.
    if (sceneObject().destroying()) return;
    Sun = 0;
    // DebugMode outranks VideoMode. Its three revives are added to the current count at each
    // activation, while VideoMode sets the count to zero.
    if (DebugMode) {
        Sun = 10000;
        reviveCount += 3;
    } else if (VideoMode) {
        Sun = TodayAsNumber();
        reviveCount = 0;
    }
}

// Searches the world when the cached handle is empty, so the manager is found again after a
// restart has replaced it. Returns null when there is no world or no manager.
GameManager* GameManager::Instance() {
    if (!_instance) {
        if (engine::World* world = engine::World::CurrentOrNull())
            _instance = world->FindComponent<GameManager>();
    }
    return _instance.get();
}

// Resets the clock, the sun and the damage total; Spend and reviveCount carry over into the new
// run.
void GameManager::QuickRestart() {
    Spawn::SetTotalTimer(0);
    Sun = 0;
    BulletDamage = 0.f;

    engine::World& world = sceneObject().world();
    world.LoadScene(world.activeScene().buildIndex);

    // Every root that survives scene loads goes, this manager included, so the reloaded scene
    // brings a fresh one.
    for (SceneObject* root : world.RootObjects())
        if (root->scene() == engine::kSurvivorScene) engine::Destroy(root);
}

// Can be run again: each listed slot is simply overwritten with the new result.
void GameManager::LoadRes() {
    LoadTemplates(Armors, kArmorKeys);
    LoadTemplates(Effects, kEffectKeys);
    LoadTemplates(GameObjects, kPlayerObjectKeys);
    LoadTemplates(Plants, kPlantKeys);
    LoadTemplates(Projectiles, kProjectileKeys);
    LoadTemplates(Props, kPropKeys);
    for (size_t i = 0; i < kMaterialKeys.size(); ++i) {
        std::string_view key = kMaterialKeys[i];
        Materials[i] = LoadSlot<engine::Material>(key, [](engine::AssetDatabase& db, std::string_view k) {
            // The database adds the folder itself, so it is handed SunFlower/SunFlowerMaterial.
            if (k.starts_with(kMaterialFolder)) k.remove_prefix(kMaterialFolder.size());
            return db.LoadMaterial(k);
        });
    }
    for (size_t i = 0; i < kSpriteKeys.size(); ++i) {
        // Kept in a named string because the loader receives a view of it; the second key becomes
        // Images/ZombieHead.
        std::string key = std::string(kSpriteFolder) + std::string(kSpriteKeys[i]);
        Sprites[i] = LoadSlot<engine::Sprite>(
            key, [](engine::AssetDatabase& db, std::string_view k) { return db.LoadSprite(k); });
    }
}

// ---- shared services ----------------------------------------------------------------------------

void GameManager::PlaySound(int soundIndex, float volume) {
    GameManager* manager = Instance();
    // The negative test must come before the cast, which would turn -1 into a huge index.
    if (!manager || soundIndex < 0 || static_cast<size_t>(soundIndex) >= manager->Sounds.size()) return;
    if (!CanPlaySound(soundIndex)) return;
    if (const engine::AudioClip* clip = manager->Sounds[static_cast<size_t>(soundIndex)])
        manager->sceneObject().world().audio().PlayOneShot(*clip, manager->transform().position(), volume);
    // Stamped even when the clip slot is empty.
    lastPlayTimes[soundIndex] = engine::Time::time();
}

// Not a pure question: the first request for an index records the current time, so a second one
// within the minimum gap is refused even if nothing was played.
bool GameManager::CanPlaySound(int soundIndex) {
    float now = engine::Time::time();
    if (auto it = lastPlayTimes.find(soundIndex); it != lastPlayTimes.end())
        return now - it->second >= minTimeBetweenPlays;
    lastPlayTimes[soundIndex] = now;
    return true;
}

SceneObject* GameManager::SpawnEffect(const engine::Template* effect) {
    // Players can turn effects off, so callers must accept null as a normal result.
    if (!Setting::EffectsEnabled) return nullptr;
    return engine::Instantiate(effect);
}

SceneObject* GameManager::SpawnEffect(const engine::Template* effect, Vec3 position, Vec3 rotation) {
    if (!Setting::EffectsEnabled) return nullptr;
    return engine::Instantiate(effect, position, rotation);
}

// Spreads count projectiles evenly over a circle, starting to the right of the center and turning
// counter-clockwise. Four with a radius of 2 land at offsets (2, 0), (0, 2), (-2, 0) and (0, -2).
void GameManager::SpawnProjectilesInCircle(const engine::Template* projectile, Vec3 center, int count,
                                           float radius, const std::string& tag,
                                           const std::function<void(SceneObject*, Vec3)>& initialize) {
    // Also protects the division below from a zero count.
    if (count <= 0) return;
    float step = 360.f / static_cast<float>(count);
    for (int i = 0; i < count; ++i) {
        // The factor turns degrees into radians for cos and sin.
        float angle = step * static_cast<float>(i) * 0.017453292f;
        Vec3 d{std::cos(angle), std::sin(angle), 0.f};
        SceneObject* g = engine::Instantiate(
            projectile, Vec3{center.x + d.x * radius, center.y + d.y * radius, center.z}, Vec3{});
        if (!g) continue;
        // Tagged before initialize runs, so the callback sees the tag and can replace it. It also
        // receives the unit direction pointing away from the center.
        if (!tag.empty()) g->SetTag(tag);
        if (initialize) initialize(g, d);
    }
}

// Starts the motors and schedules their stop after delay. Nothing here cancels a stop that is
// already pending from an earlier call.
void GameManager::HandleVibration(float low, float high, float delay) {
    engine::Gamepad* pad = engine::input::currentGamepad();
    if (!pad) return;
    pad->SetMotorSpeeds(low, high);
    StopVibrationAfterDelay(delay);
}

// Looks the gamepad up again, since it may have been unplugged during the delay.
void GameManager::StopVibration() {
    if (engine::Gamepad* pad = engine::input::currentGamepad()) pad->SetMotorSpeeds(0.f, 0.f);
}

void GameManager::StopVibrationAfterDelay(float delay) {
    if (GameManager* manager = Instance()) manager->Invoke("StopVibration", delay);
}

// ---- screen shape -------------------------------------------------------------------------------

float GameManager::RoundedScreenRatio(int width, int height) {
    float tenths = static_cast<float>(width) / static_cast<float>(height) * 10.f;
    return std::nearbyint(tenths) / 10.f;  // the default rounding mode sends halves to even
}

void GameManager::ApplyScreenRatio(float ratio) {
    const RatioRow* row = FindRow(ratio);
    if (!row) return;
    for (const auto& c : canvas) {
        engine::Canvas* cv = c.get();
        auto* scaler = cv ? cv->GetComponent<engine::CanvasScaler>() : nullptr;
        // The controls are moved inside this loop too, so at least one canvas needs a scaler for
        // them to move. Further canvases set the same absolute positions again.
        if (!scaler) continue;
        if (row->reference) scaler->referenceResolution = *row->reference;
        if (row->match) scaler->matchWidthOrHeight = *row->match;
        for (size_t i = 0; i < row->upper.size(); ++i)
            if (row->upper[i]) SetControlPosition(UpperControls, i, *row->upper[i]);
        if (row->lower) SetControlPosition(LowerControls, 0, *row->lower);
    }
}

// Skips a missing index or a control that is gone, so a scene may list fewer controls than a row
// has positions.
void GameManager::SetControlPosition(const std::vector<Handle<SceneObject>>& controls, size_t index,
                                     Vec2 position) {
    if (index >= controls.size()) return;
    SceneObject* g = controls[index].get();
    if (!g) return;
    g->transform().SetLocalPosition({position.x, position.y, 0.f});
    // The toolkit reads a moved transform back into the anchored position at its next layout;
    // doing it now keeps the move even if the layout would otherwise see both changed.
    if (auto* rect = g->GetComponent<engine::RectTransform>()) rect->SyncChain();
}

// Returns everything to its starting value. The catalogues are emptied as well, so LoadRes must
// run again before their slots are used.
void GameManager::ResetClassState() {
    Sun = 0;
    Spend = 0;
    reviveCount = 0;
    BulletDamage = 0.f;
    DebugMode = false;
    VideoMode = false;
    isMove_Prop = isMove_Enemy = isMove_Player = isMove_Bullet = true;
    gameState = GameStateType::Playing;
    instance.reset();
    _instance.reset();
    Armors.fill(nullptr);
    Effects.fill(nullptr);
    GameObjects.fill(nullptr);
    Plants.fill(nullptr);
    Projectiles.fill(nullptr);
    Props.fill(nullptr);
    Materials.fill(nullptr);
    Sprites.fill(nullptr);
    // If the clock starts again from zero, old times would lie in the future and mute their sounds
    // until it caught up.
    lastPlayTimes.clear();
}

namespace {
// Exists for its initialiser, which registers the reset during static initialisation.
const bool kClassStateRegistered = engine::ClassState::Register(&GameManager::ResetClassState);
}  // namespace
