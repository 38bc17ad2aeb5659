/*
 * Turns mouse, touch, keyboard and pad input into shots paid for from the shared Sun count. Each
 * tick first refreshes the muzzle positions and the aim point, since SpawnPoint later picks
 * between them, then tries a volley, then a star shot. Both kinds of shot push the same
 * nextFireTime forward, so one delays the other. The shots themselves are made by Shoot from the
 * projectile catalogue, and one shot per volley may be moved under the shooter's own parent.
 */
#include "Script/Player/Fire.h"

#include <algorithm>
#include <cstdint>

#include "Script/Bullet/Bullet.h"
#include "Script/Bullet/CobCannonBullet.h"
#include "Script/Bullet/Hammer.h"
#include "Script/Enemy/Brain.h"
#include "Script/GamepadScript.h"
#include "Script/Player/Move.h"
#include "Script/Player/Player.h"
#include "Script/Player/WeaponSwitcher.h"
#include "Script/Prop/PuffShroom.h"
#include "Script/Spawn.h"
#include "Script/UI/BarrettCollimator.h"
#include "SoundIds.h"
#include "engine/assets/TemplateFields.h"
#include "engine/core/ClassState.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "engine/ui/EventSystem.h"

using engine::SceneObject;
using engine::Vec3;
using ProjectileType = GameManager::ProjectileType;

// Class-wide, so switching either mode changes the firing of the player and the clones alike.
bool Fire::BarrettMode = false;
bool Fire::SoundWaveMode = false;

namespace {

// The pointer as the mouse-firing rules see it: a finger on the screen counts as the held left
// button at the finger's position, as on a phone.
struct Pointer {
    bool held = false;
    Vec3 position;
    int id = engine::PointerInput::kMouseLeftId;
};

// A held mouse button wins over touches. With neither, the mouse position is still returned with
// held false, so the aim follows a hovering mouse.
Pointer CurrentPointer() {
    Pointer p;
    p.held = engine::input::MouseHeld(0);
    p.position = engine::input::mousePosition();
    if (p.held) return p;
    for (const engine::Touch& t : engine::World::Current().input().touches()) {
        // A finger that is just lifting is still in the list but no longer counts as held.
        if (t.phase == engine::TouchPhase::Ended || t.phase == engine::TouchPhase::Canceled) continue;
        return {true, {t.position.x, t.position.y, 0.f}, t.fingerId};
    }
    return p;
}

// The walk starts at the object itself, so its own tag counts as well as those of its parents.
bool HasAncestorTagged(const SceneObject& object, std::string_view tag) {
    for (const engine::Transform* t = &object.transform(); t; t = t->parent())
        if (t->sceneObject().CompareTag(tag)) return true;
    return false;
}

// The bonus rule changes the cob-cannon template itself, so every later cob cannon counts its
// hits while the one just made keeps the template's earlier value.
void SetTemplateCountsHits(const engine::Template* cobCannon) {
    if (cobCannon) engine::SetTemplateField(*cobCannon, CobCannonBullet::StaticType(), "isLowerorder", true);
}

bool PriceAffordable(int64_t price) {
    return static_cast<int64_t>(GameManager::Sun) >= price;
}

// Sun is unsigned: paying 25 out of 20 would wrap to 4294967291, so callers must check
// PriceAffordable first.
void Pay(int32_t price) {
    GameManager::Sun -= static_cast<uint32_t>(price);
}

}  // namespace

void Fire::Describe(engine::TypeBuilder<Fire>& t) {
    t.Field("fireInterval", &Fire::fireInterval);
    t.Method("TryFireStar", &Fire::TryFireStar);
    t.Method("StarButton", &Fire::StarButton);
}

void Fire::ResetClassState() {
    BarrettMode = false;
    SoundWaveMode = false;
}

void Fire::OnActivate() {
    Fireposition.assign(1, Vec3{});
}

void Fire::OnTick() {
    UpdateMuzzles();
    UpdateAimPoint();

    const float rightTrigger = engine::input::AxisValue("Right Trigger");
    const float leftTrigger = engine::input::AxisValue("Left Trigger");
    const float now = engine::Time::time();
    const bool running = engine::Time::timeScale() != 0.f;

    if (VolleyTriggered() || rightTrigger > 0.f) {
        // An unaffordable volley ends the whole tick, so the star shot and the key checks below
        // are skipped for that frame.
        if (now >= nextFireTime && running && !FireVolley()) return;
    }
    // After a volley in this tick nextFireTime has already moved on by fireInterval, so with a
    // positive interval the star shot waits its turn.
    if ((engine::input::KeyHeld(engine::KeyCode::K) || leftTrigger > 0.f) && now >= nextFireTime && running)
        TryFireStar();

    if (engine::input::KeyPressed(engine::KeyCode::Keypad0))
        KeypadPuffShrooms();
    else if (engine::input::KeyPressed(engine::KeyCode::F12) && GameManager::DebugMode)
        DebugHammerRing();
}

void Fire::UpdateMuzzles() {
    const Vec3 own = transform().position();
    if (Fireposition.empty()) Fireposition.assign(1, Vec3{});
    // The offsets below are added in place, so the base has to be set again each tick or the
    // muzzle would drift away from the owner.
    Fireposition[0] = own;
    const bool threeMuzzles = Player::CurLevel >= 10;
    if (threeMuzzles) Fireposition.assign(3, own);
    // Mirrors the muzzles when the mover is turned over: with the owner at x 2, muzzle 0 sits at
    // 2.3 normally and at 1.7 when turned.
    const float s = Move::isOverturn ? -1.f : 1.f;
    Fireposition[0] += Vec3{0.3f * s, 0.25f, 0.f};
    if (threeMuzzles) {
        Fireposition[1] += Vec3{0.3f * s, 0.5f, 0.f};
        Fireposition[2] += Vec3{0.3f * s, -0.1f, 0.f};
    }
}

void Fire::UpdateAimPoint() {
    if (GamepadScript::IsControllerConnected) {
        worldPosition = BarrettCollimator::tp;
    } else {
        mousePosition = CurrentPointer().position;
        // Without a camera there is no world point: the aim stays where it was.
        const engine::Camera* camera = engine::Camera::main();
        // Returning here also skips the shift below; otherwise the kept aim point would creep
        // right by 0.5 every tick.
        if (!camera) return;
        worldPosition = camera->ScreenToWorldPoint(mousePosition);
    }
    worldPosition.x += 0.5f;
    worldPosition.z = 0.f;
}

// The UI check applies to the pointer alone; J fires even while the pointer rests on a button.
bool Fire::VolleyTriggered() const {
    if (CurrentPointer().held && !IsPointerOverUI()) return true;
    return engine::input::KeyHeld(engine::KeyCode::J);
}

// Returns false only when the price cannot be met. The weapon then drops back to Cactus, which
// costs nothing here, and nextFireTime stays put, so a trigger still held fires on the next tick.
bool Fire::FireVolley() {
    const ProjectileType selected = WeaponSwitcher::currentProjectileType;
    const bool special = selected == ProjectileType::Star || selected == ProjectileType::Diamond ||
                         selected == ProjectileType::Chomper;
    const int32_t price = special ? Bullet::Price : 0;
    if (!PriceAffordable(price)) {
        WeaponSwitcher::currentProjectileType = ProjectileType::Cactus;
        return false;
    }
    Pay(price);

    SceneObject* first = nullptr;
    FireVolleyShots(first);
    // Only one shot is handed to AttachToOwnParent: the bonus cob cannon if there is one,
    // otherwise the first shot. The side shots are never passed on.
    if (SceneObject* cob = TryBonusCobCannon()) first = cob;
    if (!BarrettMode) AttachToOwnParent(first);
    nextFireTime = engine::Time::time() + fireInterval;
    return true;
}

// Sound-wave mode fires a single shot whatever the level. Otherwise level 9 gives one shot, level
// 12 adds two Cactus shots from the side muzzles, and level 15 makes those two SnowPea.
void Fire::FireVolleyShots(SceneObject*& first) {
    if (SoundWaveMode) {
        first = Shoot(ProjectileType::SoundWave, SpawnPoint(0));
        GameManager::PlaySound(sfx::SoundWave, 1.0f);
        return;
    }
    const uint32_t level = Player::CurLevel;
    first = Shoot(WeaponSwitcher::currentProjectileType, SpawnPoint(0));
    if (level >= 10) {
        const ProjectileType side = level >= 15 ? ProjectileType::SnowPea : ProjectileType::Cactus;
        Shoot(side, SpawnPoint(1));
        Shoot(side, SpawnPoint(2));
    }
    GameManager::PlaySound(sfx::PeaShot, 1.0f);
}

SceneObject* Fire::TryBonusCobCannon() {
    // The draw comes before the other conditions, so each volley uses up one random number even
    // when the bonus is not allowed.
    const int draw = engine::Random::RangeInt(0, 200);
    if (draw != 0 || !BonusCobCannonAllowed()) return nullptr;
    SceneObject* cob = Shoot(ProjectileType::CobCannon, SpawnPoint(0));
    SetTemplateCountsHits(GameManager::Projectiles[static_cast<size_t>(ProjectileType::CobCannon)]);
    GameManager::PlaySound(sfx::CobLaunch, 1.0f);
    return cob;
}

bool Fire::BonusCobCannonAllowed() {
    return Spawn::TotalTimer < 14000 && GameManager::isMove_Bullet && !GameManager::DebugMode;
}

// Does not look at nextFireTime itself; OnTick does that, while StarButton fires at once. The star
// price is paid even when the draw turns the shot into a cob cannon.
void Fire::TryFireStar() {
    if (PriceAffordable(Bullet::Price)) {
        Pay(Bullet::Price);
        SceneObject* shot = nullptr;
        if (engine::Random::RangeInt(0, 50) == 0 && BonusCobCannonAllowed()) {
            shot = Shoot(ProjectileType::CobCannon, SpawnPoint(0));
            GameManager::PlaySound(sfx::CobLaunch, 1.0f);
        } else {
            shot = Shoot(ProjectileType::Star, SpawnPoint(0));
            GameManager::PlaySound(sfx::PeaShot, 1.0f);
        }
        if (!BarrettMode) AttachToOwnParent(shot);
    }
    // Runs whether or not the shot was affordable, unlike the failed volley, so holding the star
    // key without enough Sun also holds back volleys.
    nextFireTime = engine::Time::time() + fireInterval;
}

void Fire::StarButton() {
    // Each shooter pays for itself: at a price of 10 with 25 Sun, the first two found fire and a
    // third does not.
    for (Fire* fire : sceneObject().world().FindComponents<Fire>()) {
        const SceneObject& owner = fire->sceneObject();
        if (owner.CompareTag("Player") || owner.CompareTag("PlayerClone")) fire->TryFireStar();
    }
}

// A quick test rejects pointers over nothing, then the hits are sifted: the joystick and anything
// under an Emissible_UI tag let the shot through, and a single other hit blocks it.
bool Fire::IsPointerOverUI() const {
    const engine::EventSystem* events = engine::EventSystem::current();
    if (!events) return false;
    const Pointer pointer = CurrentPointer();
    if (!events->IsPointerOverObject(pointer.id)) return false;
    for (const engine::RaycastResult& hit : events->RaycastAll({pointer.position.x, pointer.position.y})) {
        const SceneObject* object = hit.sceneObject.get();
        if (!object || object->CompareTag("JoystickControllerTag")) continue;
        if (HasAncestorTagged(*object, "Emissible_UI")) continue;
        return true;
    }
    return false;
}

void Fire::KeypadPuffShrooms() {
    for (PuffShroom* puff : sceneObject().world().FindComponents<PuffShroom>())
        puff->ChangeAttackSettings(true, 2);
}

void Fire::DebugHammerRing() {
    engine::World& world = sceneObject().world();
    const std::vector<SceneObject*> enemies = world.FindAllWithTag("Enemy");
    if (enemies.empty()) return;
    // Enemies are slowed before the player is looked up, so this happens even when no ring can be
    // made.
    for (SceneObject* enemy : enemies)
        if (Brain* brain = enemy->GetComponent<Brain>()) brain->ChangeSlowdown(1);
    const SceneObject* player = world.FindWithTag("Player");
    if (!player) return;
    const uint32_t byLevel = 12u * Spawn::TotalLevel;
    // Level 0 gives 10 hammers, level 3 gives 36, and level 7 would give 84 but is capped at 60.
    const int count = byLevel < 12 ? 10 : static_cast<int>(std::min<uint32_t>(byLevel, 60));
    GameManager::SpawnProjectilesInCircle(
        GameManager::Projectiles[static_cast<size_t>(ProjectileType::Hammer)], player->transform().position(),
        count, 2.f, "Custom-Bullet", [](SceneObject* shot, Vec3 direction) {
            if (Hammer* hammer = shot->GetComponent<Hammer>()) hammer->direction = direction;
        });
}

// In Barrett mode the muzzle index is ignored and every shot starts at the aim point. An index
// past the list falls back to the first muzzle.
Vec3 Fire::SpawnPoint(size_t i) const {
    if (BarrettMode) return worldPosition;
    if (i < Fireposition.size()) return Fireposition[i];
    return Fireposition.empty() ? transform().position() : Fireposition.front();
}

SceneObject* Fire::Shoot(ProjectileType type, Vec3 at) {
    const auto index = static_cast<int32_t>(type);
    // ProjectileType::None is -1 and would become a huge index once cast to size_t, so it yields
    // null here; callers must accept that.
    if (index < 0 || static_cast<size_t>(index) >= GameManager::kCatalogueSize) return nullptr;
    return engine::Instantiate(GameManager::Projectiles[static_cast<size_t>(index)], at, Vec3{});
}

// The shot becomes a sibling of the shooter, not its child, so it does not inherit the shooter's
// own movement.
void Fire::AttachToOwnParent(SceneObject* shot) const {
    if (shot) shot->transform().SetParent(transform().parent());
}

namespace {
const bool kClassStateRegistered = engine::ClassState::Register(&Fire::ResetClassState);
}  // namespace
