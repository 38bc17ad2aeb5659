#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace engine {
class AudioSource;
class SceneObject;
class Toggle;
}  // namespace engine

// The title scene's settings page: two check boxes for the class-wide switches the battle reads
// (effects on or off, the alternative projectile selection), kept in "settings.json" in the data
// folder. Loaded when the page activates, saved on every change of a check box.
class Setting : public engine::Component {
    ENGINE_COMPONENT(Setting, engine::Component)
public:
    // The record kept in the file, members in this order.
    struct SettingsDTO {
        bool EffectsEnabled = true;
        bool UseAlternativeProjectileSelection = false;
    };

    static void Describe(engine::TypeBuilder<Setting>& t);
    // Back to the values a fresh run starts with.
    static void ResetClassState();

    static bool EffectsEnabled;
    static bool UseAlternativeProjectileSelection;

    engine::Handle<engine::Toggle> effectsToggle;
    engine::Handle<engine::Toggle> alternativeprojectileToggled;
    engine::Handle<engine::SceneObject> SettingPage;
    engine::Handle<engine::AudioSource> ClickSource;
    engine::Handle<engine::AudioSource> BrivoClickSource;
    std::string settingspath;

    void OnActivate() override;

    // Shared by the settings button ("Setting") and the page's back button ("Back Button").
    void ToggleSettingPage();
    // Shared by both check boxes ("EnableAllEffects", "AlternativeProjectileSelection").
    void ToggleAllEffects();
    // Both check boxes take the class-wide values without firing their change events.
    void SetControls();
    // False, and both settings untouched, when the file cannot be read or is not valid JSON.
    bool LoadFromFile();
    // False when the file could not be replaced; it then holds what it held before.
    bool SaveToFile();

    static constexpr const char* kFileName = "settings.json";
};
