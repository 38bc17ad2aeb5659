/*
 * Mirrors class-wide game state into the progress display by polling it each tick. Activation
 * looks up the slider on its own object and the other widgets by child path, so those child names
 * must match the scene. Each tick then writes the slider first, and the marker's place is worked
 * out from the value the slider holds afterwards.
 */
#include "Script/UI/ProgressBar.h"

#include <string>

#include "Script/GameManager.h"
#include "Script/Player/WeaponSwitcher.h"
#include "Script/Spawn.h"
#include "engine/ui/RectTransform.h"

void ProgressBar::Describe(engine::TypeBuilder<ProgressBar>& t) {
    t.Field("weaponIconSprites", &ProgressBar::weaponIconSprites)
        .Field("progressBarUI", &ProgressBar::progressBarUI)
        .Field("Brain", &ProgressBar::Brain)
        .Field("StageText", &ProgressBar::StageText)
        .Field("CurrentProjectileImage", &ProgressBar::CurrentProjectileImage);
}

void ProgressBar::OnActivate() {
    progressBarUI = GetComponent<engine::Slider>();
    engine::Transform& self = sceneObject().transform();
    if (engine::Transform* marker = self.Find("Brain")) Brain = &marker->sceneObject();
    if (engine::Transform* stage = self.Find("StageBG/StageText"))
        StageText = stage->sceneObject().GetComponent<engine::Text>();
    if (engine::Transform* icon = self.Find("CurrentProjectileBG/CurrentProjectileImage"))
        CurrentProjectileImage = icon->sceneObject().GetComponent<engine::Image>();
}

void ProgressBar::OnTick() {
    // Elapsed time as a percentage of 10 000: a timer of 2500 gives 25. The division is in
    // floating point, so the bar moves smoothly rather than in whole steps.
    if (engine::Slider* bar = progressBarUI.get())
        bar->SetValue(static_cast<float>(Spawn::TotalTimer / 10000.0 * 100.0));
    if (engine::Text* stage = StageText.get()) stage->text = std::to_string(Spawn::TotalLevel);
    // Must follow the SetValue above, or the marker would trail the bar by a frame.
    UpdateBrainPosition();
    UpdateWeaponIcon();
}

void ProgressBar::UpdateBrainPosition() {
    engine::Slider* bar = progressBarUI.get();
    engine::SceneObject* marker = Brain.get();
    auto* rect = GetComponent<engine::RectTransform>();
    if (!bar || !marker || !rect) return;
    const float v = bar->value();
    const float m = bar->maxValue();
    const float w = rect->rect().width;
    engine::Vec3 p = marker->transform().localPosition();
    // Runs from +w/2 at an empty bar to -w/2 at a full one. With w = 400 and v/m = 0.25, x is 0.75
    // * 400 - 200 = 100.
    p.x = (1.f - v / m) * w - 0.5f * w;
    marker->transform().SetLocalPosition(p);
}

void ProgressBar::UpdateWeaponIcon() {
    engine::Image* icon = CurrentProjectileImage.get();
    if (!icon) return;
    using P = GameManager::ProjectileType;
    // The indices fix the order weaponIconSprites must be filled in; reordering either side alone
    // shows the wrong icon.
    size_t entry = 0;
    switch (WeaponSwitcher::currentProjectileType) {
        case P::Cactus:
            entry = 0;
            break;
        case P::Star:
            entry = 1;
            break;
        case P::Diamond:
            entry = 2;
            break;
        case P::Chomper:
            entry = 3;
            break;
        case P::SnowPea:
            entry = 4;
            break;
        default:
            return;  // kinds without an icon keep the last one shown
    }
    // A list shorter than the index leaves the current picture in place.
    if (entry < weaponIconSprites.size()) icon->sprite = weaponIconSprites[entry];
}
