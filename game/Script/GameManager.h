#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Template.h"

namespace engine {
class Canvas;
}
class Pause;
class Card0;
class Music;
class Spawn;
class Modifier;

// The battle's central component: class-wide game state, the template catalogues, start-up
// screen adaptation, the quick restart, and the shared sound, effect, rumble and ring services.
class GameManager : public engine::Component {
    ENGINE_COMPONENT(GameManager, engine::Component)
public:
    enum class ProjectileType : int32_t {
        None = -1,
        Cactus = 0,
        Star = 1,
        CherryBomb = 2,
        SoundWave = 3,
        SnowPea = 4,
        VerticalSnowPea = 5,
        CobCannon = 6,
        BigPuff = 7,
        MiniPuff = 8,
        BigStar = 9,
        Hammer = 10,
        Diamond = 11,
        Satellite = 12,
        CreeperHead = 13,
        Chomper = 14
    };
    enum class ArmorType : int32_t {
        None = 0,
        Cone = 1,
        Bucket = 2,
        Glasses = 3,
        Screendoor = 4,
        Zamboni = 5
    };
    enum class EffectType : int32_t {
        CherryBomb = 0,
        CobCannonPopcorn = 1,
        Hammer = 2,
        LevelUp = 3,
        lightning = 4,
        SnowPea = 5,
        VaseDestroyed = 6,
        CreeperExplode = 7,
        BrainDevour = 8
    };
    enum class PropType : int32_t { Fertilizer = 0, Taco = 1, Vase = 2, Present = 3 };
    enum class PlantType : int32_t { None = -1, SprickTallnut = 0, GatlingPuffShroom = 1 };
    enum class VaseType : int32_t { Unknow = 0, Leaf = 1, Zombie = 2 };
    enum class GameStateType : int32_t { Playing = 0, Dead = 1 };
    enum class SourceType : int32_t { None = 0, Bullet = 1, Transfer = 2, Enemy = 3 };
    enum class DisplayColorType : int32_t { Color = 0, BlackAndWhite = 1 };

    static constexpr size_t kCatalogueSize = 128;
    using TemplateCatalogue = std::array<const engine::Template*, kCatalogueSize>;

    // ---- class-wide state (survives scene loads) ----
    static uint32_t Sun;
    static int64_t Spend;
    static uint32_t reviveCount;
    static float BulletDamage;
    static bool DebugMode;
    static bool VideoMode;
    static bool isMove_Prop;
    static bool isMove_Enemy;
    static bool isMove_Player;
    static bool isMove_Bullet;
    static GameStateType gameState;
    static engine::Handle<GameManager> instance;
    static TemplateCatalogue Armors, Effects, GameObjects, Plants, Projectiles, Props;
    static std::array<const engine::Material*, kCatalogueSize> Materials;
    static std::array<const engine::Sprite*, kCatalogueSize> Sprites;

    // ---- designer fields ----
    bool isVideoMode = false;
    std::vector<const engine::AudioClip*> Sounds;
    std::vector<engine::Handle<engine::Canvas>> canvas;
    std::vector<engine::Handle<engine::SceneObject>> UpperControls;
    std::vector<engine::Handle<engine::SceneObject>> LowerControls;
    std::vector<engine::Handle<engine::SceneObject>> AndroidControls;

    // ---- looked up at creation ----
    engine::Handle<Pause> pauseScript;
    engine::Handle<Card0> card0Script;
    engine::Handle<Music> MusicScript;
    engine::Handle<Spawn> SpawnScript;
    engine::Handle<Modifier> ModifierScript;

    static void Describe(engine::TypeBuilder<GameManager>& t);
    void OnCreate() override;
    void OnActivate() override;

    // The surviving manager, found in the scene on first use; null when there is none.
    static GameManager* Instance();
    void QuickRestart();
    static void LoadRes();

    // ---- shared services ----
    static void PlaySound(int soundIndex, float volume);
    static bool CanPlaySound(int soundIndex);
    static engine::SceneObject* SpawnEffect(const engine::Template* effect);
    static engine::SceneObject* SpawnEffect(const engine::Template* effect, engine::Vec3 position,
                                            engine::Vec3 rotation);
    static void SpawnProjectilesInCircle(
        const engine::Template* projectile, engine::Vec3 center, int count, float radius,
        const std::string& tag,
        const std::function<void(engine::SceneObject*, engine::Vec3)>& initialize = {});
    static void HandleVibration(float low, float high, float delay);
    static void StopVibration();
    static void StopVibrationAfterDelay(float delay);

    // Screen-ratio rounding used at creation: width / height × 10 rounded half to even, / 10.
    static float RoundedScreenRatio(int width, int height);
    // Applies the screen-ratio row for `ratio` to every canvas of `canvas` that has a scaler.
    void ApplyScreenRatio(float ratio);

    // Puts every class-wide field back to its start-of-program value, the rate-limit map and the
    // catalogues included (tests start each case from a fresh process state).
    static void ResetClassState();

private:
    void SetControlPosition(const std::vector<engine::Handle<engine::SceneObject>>& controls, size_t index,
                            engine::Vec2 position);
    // The named operation that StopVibrationAfterDelay schedules on the manager.
    void StopVibrationInvoked() { StopVibration(); }

    static engine::Handle<GameManager> _instance;
    static std::map<int32_t, float> lastPlayTimes;
    static constexpr float minTimeBetweenPlays = 0.1f;
};
