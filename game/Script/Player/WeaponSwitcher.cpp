/*
 * Holds the class-wide shot selection and runs the menu that changes it. OnActivate finds the menu
 * and gives its buttons one common listener; a click reaches SwitchProjectile, which identifies
 * the button through the event system, while a controller chooses directly in OnTick. Both ways
 * end in Choose, which sets the selection and plays its sound. After a click the menu stays open
 * with shouldCloseMenu set, and the next left press hides it. Player::LevelUp writes the same
 * selection, so a choice made here can be replaced from there.
 */
#include "Script/Player/WeaponSwitcher.h"

#include <array>
#include <string_view>

#include "Script/GamepadScript.h"
#include "Script/Player/Player.h"
#include "SoundIds.h"
#include "Title/Script/UI/Setting.h"
#include "engine/core/ClassState.h"
#include "engine/input/Input.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"

using engine::SceneObject;
using ProjectileType = GameManager::ProjectileType;

GameManager::ProjectileType WeaponSwitcher::currentProjectileType = GameManager::ProjectileType::Cactus;

namespace {

// The values index kMenu in Choose, so both must keep the same order.
enum class Choice { Basic, Star, Diamond, Chomper };

struct MenuEntry {
    std::string_view buttonName;
    Choice choice;
    int sound;
    float volume;
};

constexpr std::array<MenuEntry, 4> kMenu{{
    {"AlternativeProjectilesButton", Choice::Basic, sfx::PeaShot, 0.5f},
    {"AlternativeProjectilesButton1", Choice::Star, sfx::SoftHit, 0.5f},
    {"AlternativeProjectilesButton2", Choice::Diamond, sfx::Crystal, 0.5f},
    {"AlternativeProjectilesButton3", Choice::Chomper, sfx::Chomp, 0.75f},
}};

ProjectileType KindOf(Choice choice) {
    switch (choice) {
        case Choice::Basic:
            // The basic shot depends on the level the character last published: cactus at level 4,
            // snow pea from 5.
            return Player::CurLevel < 5 ? ProjectileType::Cactus : ProjectileType::SnowPea;
        case Choice::Star:
            return ProjectileType::Star;
        case Choice::Diamond:
            return ProjectileType::Diamond;
        case Choice::Chomper:
            break;
    }
    // Chomper leaves the switch by break and ends here, which also gives a value outside the
    // enumeration a defined result.
    return ProjectileType::Chomper;
}

void Choose(Choice choice) {
    const MenuEntry& entry = kMenu[static_cast<size_t>(choice)];
    WeaponSwitcher::currentProjectileType = KindOf(choice);
    GameManager::PlaySound(entry.sound, entry.volume);
}

// The left button as the menu's closing rule sees it: a finger going down counts as well, since
// on a phone every tap is the left click.
bool LeftPressed() {
    if (engine::input::MousePressed(0)) return true;
    for (const engine::Touch& t : engine::World::Current().input().touches())
        if (t.phase == engine::TouchPhase::Began) return true;
    return false;
}

// The setting decides which of two menus is used, one below the progress bar or one on the
// character's own canvas. Null means the parent or the path was not found, and the switcher then
// has no menu to act on.
SceneObject* FindMenu() {
    engine::World& world = engine::World::Current();
    const SceneObject* parent = nullptr;
    const char* path = nullptr;
    if (Setting::UseAlternativeProjectileSelection) {
        parent = world.Find("ProgressBar");
        path = "AlternativeProjectiles";
    } else {
        parent = world.FindWithTag("Player");
        path = "Canvas/AlternativeProjectiles";
    }
    if (!parent) return nullptr;
    engine::Transform* menu = parent->transform().Find(path);
    return menu ? &menu->sceneObject() : nullptr;
}

// Searches depth first and returns the first match; the root itself is not compared.
SceneObject* FindDescendant(const engine::Transform& root, std::string_view name) {
    for (engine::Transform* child : root.children()) {
        if (child->sceneObject().name() == name) return &child->sceneObject();
        if (SceneObject* found = FindDescendant(*child, name)) return found;
    }
    return nullptr;
}

}  // namespace

void WeaponSwitcher::Describe(engine::TypeBuilder<WeaponSwitcher>& t) {
    t.Field("AlternativeProjectiles", &WeaponSwitcher::AlternativeProjectiles);
    t.Field("shouldCloseMenu", &WeaponSwitcher::shouldCloseMenu);
    t.Method("SwitchProjectile", &WeaponSwitcher::SwitchProjectile);
    t.Method("ToggleAlternativeBullets", &WeaponSwitcher::ToggleAlternativeBullets);
}

void WeaponSwitcher::ResetClassState() {
    currentProjectileType = ProjectileType::Cactus;
}

void WeaponSwitcher::OnActivate() {
    // A menu already assigned wins over the search, so the setting matters only while the handle
    // is empty.
    if (!AlternativeProjectiles) AlternativeProjectiles = FindMenu();
    WireMenuButtons();
}

void WeaponSwitcher::WireMenuButtons() {
    const SceneObject* menu = AlternativeProjectiles.get();
    if (!menu) return;
    engine::Handle<WeaponSwitcher> self(this);
    for (const MenuEntry& entry : kMenu) {
        SceneObject* object = FindDescendant(menu->transform(), entry.buttonName);
        engine::Button* button = object ? object->GetComponent<engine::Button>() : nullptr;
        if (!button) continue;
        // The listener holds a handle because a button may outlive this component. The entry is
        // not captured, so SwitchProjectile has to find out which button was clicked.
        engine::ListenerId id = button->onClick.AddListener([self] {
            if (WeaponSwitcher* switcher = self.get()) switcher->SwitchProjectile();
        });
        // The id is kept because OnDestroyed needs it to take off exactly this listener.
        wired_.emplace_back(button, id);
    }
}

void WeaponSwitcher::OnDestroyed() {
    for (auto& [button, id] : wired_)
        if (engine::Button* b = button.get()) b->onClick.RemoveListener(id);
    wired_.clear();
}

void WeaponSwitcher::OnTick() {
    SceneObject* menu = AlternativeProjectiles.get();
    // The flag keeps an ordinary left press, such as one for firing, from closing a menu in which
    // nothing has been chosen yet.
    if (LeftPressed() && shouldCloseMenu && menu) {
        menu->SetActive(false);
        shouldCloseMenu = false;
    }
    if (engine::input::MousePressed(1) && menu) ToggleAlternativeBullets();
    if (!GamepadScript::IsControllerConnected || !menu) return;

    const bool padButton = engine::input::KeyPressed(engine::KeyCode::JoystickButton1);
    if (!menu->activeSelf()) {
        if (padButton) menu->SetActive(true);
        // Returning here keeps the press that opens the menu from closing it again in the same
        // tick.
        return;
    }
    const float v = engine::input::AxisRawValue("DpadVertical");
    const float h = engine::input::AxisRawValue("DpadHorizontal");
    // The order settles diagonals: up wins over right, right over down and down over left, so down
    // and right together select the star.
    if (v > 0.f)
        Choose(Choice::Basic);
    else if (h > 0.f)
        Choose(Choice::Star);
    else if (v < 0.f)
        Choose(Choice::Diamond);
    else if (h < 0.f)
        Choose(Choice::Chomper);
    // The pad button alone closes the menu and keeps the current selection.
    if (h != 0.f || v != 0.f || padButton) {
        ToggleAlternativeBullets();
        shouldCloseMenu = true;
    }
}

void WeaponSwitcher::SwitchProjectile() {
    const engine::EventSystem* events = engine::EventSystem::current();
    const SceneObject* selected = events ? events->currentSelectedObject() : nullptr;
    // With no event system, or with another object selected, the shot stays as it is, but the menu
    // is still marked for closing.
    if (selected) {
        for (const MenuEntry& entry : kMenu)
            if (selected->name() == entry.buttonName) {
                Choose(entry.choice);
                break;
            }
    }
    shouldCloseMenu = true;
}

void WeaponSwitcher::ToggleAlternativeBullets() {
    // Flips visibility alone; shouldCloseMenu is left to the callers.
    if (SceneObject* menu = AlternativeProjectiles.get()) menu->SetActive(!menu->activeSelf());
}

namespace {
const bool kClassStateRegistered = engine::ClassState::Register(&WeaponSwitcher::ResetClassState);
}  // namespace
