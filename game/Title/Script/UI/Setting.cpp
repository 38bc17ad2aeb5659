/*
 * Keeps two class-wide switches in step with the check boxes and a JSON file. Activation loads the
 * file into the switches and then copies them to the check boxes; a change of a check box goes the
 * other way, from control to switch to file. The click handlers are shared between controls and
 * tell them apart by the name of the selected object, so renaming those objects in the scene
 * breaks the match.
 */
#include "Title/Script/UI/Setting.h"

#include <filesystem>

#include <fmt/format.h>

#include "Title/Script/UI/SelectedName.h"
#include "engine/assets/BoolRecord.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/ClassState.h"
#include "engine/platform/Application.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Toggle.h"

// These initial values are repeated in ResetClassState; change both together.
bool Setting::EffectsEnabled = true;
bool Setting::UseAlternativeProjectileSelection = false;

namespace {

const bool kClassStateRegistered = engine::ClassState::Register(&Setting::ResetClassState);

void Play(const engine::Handle<engine::AudioSource>& source) {
    if (engine::AudioSource* s = source.get()) s->Play();
}

}  // namespace

void Setting::Describe(engine::TypeBuilder<Setting>& t) {
    t.Field("effectsToggle", &Setting::effectsToggle)
        .Field("alternativeprojectileToggled", &Setting::alternativeprojectileToggled)
        .Field("SettingPage", &Setting::SettingPage)
        .Field("ClickSource", &Setting::ClickSource)
        .Field("BrivoClickSource", &Setting::BrivoClickSource);
    t.Method("ToggleSettingPage", &Setting::ToggleSettingPage);
    t.Method("ToggleAllEffects", &Setting::ToggleAllEffects);
    t.Method("SetControls", &Setting::SetControls);
}

void Setting::ResetClassState() {
    EffectsEnabled = true;
    UseAlternativeProjectileSelection = false;
}

void Setting::OnActivate() {
    settingspath = (std::filesystem::path(engine::Application::dataFolderPath()) / kFileName).string();
    // A file that cannot be read leaves the check boxes as the scene set them.
    if (LoadFromFile()) SetControls();
}

bool Setting::LoadFromFile() {
    // No file yet counts as a successful load, so the check boxes still get set. The alternative
    // selection starts on for Android and off elsewhere.
    if (!engine::Application::FileExists(kFileName)) {
        EffectsEnabled = true;
        UseAlternativeProjectileSelection = engine::Application::platform() == engine::PlatformKind::Android;
        return true;
    }
    std::string why;
    std::optional<std::string> text = engine::Application::ReadAllText(kFileName, &why);
    if (!text) {
        fmt::print(stderr, "settings left as they are: {}\n", why);
        return false;
    }
    engine::BoolRecord record = engine::ReadBoolRecord(*text);
    switch (record.status) {
        // Returns before either switch is written, so both keep their values.
        case engine::BoolRecord::Status::Invalid:
            return false;
        // Differs from a missing file: here the alternative selection is on whatever the platform.
        case engine::BoolRecord::Status::NoRecord:
            EffectsEnabled = true;
            UseAlternativeProjectileSelection = true;
            return true;
        case engine::BoolRecord::Status::Record:
            break;
    }
    // Supplies the fallback for each key separately, so the two lookups don't depend on each
    // other.
    const SettingsDTO defaults;
    EffectsEnabled = record.Get("EffectsEnabled", defaults.EffectsEnabled);
    UseAlternativeProjectileSelection =
        record.Get("UseAlternativeProjectileSelection", defaults.UseAlternativeProjectileSelection);
    return true;
}

bool Setting::SaveToFile() {
    // The key strings written here must match those LoadFromFile looks up, or a saved value would
    // not be found again.
    const SettingsDTO dto{EffectsEnabled, UseAlternativeProjectileSelection};
    const std::string text = engine::WriteBoolRecord({
        {"EffectsEnabled", dto.EffectsEnabled},
        {"UseAlternativeProjectileSelection", dto.UseAlternativeProjectileSelection},
    });
    return static_cast<bool>(engine::Application::WriteAllText(kFileName, text));
}

void Setting::SetControls() {
    // Setting the box silently keeps a load from looking like a player's change, which would play
    // the click and save the file.
    if (engine::Toggle* t = effectsToggle.get()) t->SetIsOnWithoutNotify(EffectsEnabled);
    if (engine::Toggle* t = alternativeprojectileToggled.get())
        t->SetIsOnWithoutNotify(UseAlternativeProjectileSelection);
}

void Setting::ToggleSettingPage() {
    const std::string name = title::SelectedName();
    // Any other selected name leaves the page as it is, though the click still sounds.
    if (engine::SceneObject* page = SettingPage.get()) {
        if (name == "Back Button")
            page->SetActive(false);
        else if (name == "Setting")
            page->SetActive(true);
    }
    Play(ClickSource);
}

void Setting::ToggleAllEffects() {
    // Only the check box that is selected is read; the other switch keeps its value.
    const std::string name = title::SelectedName();
    if (name == "EnableAllEffects")
        if (engine::Toggle* t = effectsToggle.get()) EffectsEnabled = t->isOn();
    if (name == "AlternativeProjectileSelection")
        if (engine::Toggle* t = alternativeprojectileToggled.get())
            UseAlternativeProjectileSelection = t->isOn();
    Play(BrivoClickSource);
    // Comes after the switches are updated, because SaveToFile writes the class-wide values and
    // not the check boxes.
    SaveToFile();
}
