#pragma once

#include <vector>

#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

// The run's progress along the top of the screen: elapsed game time as a share of 10 000
// seconds, the stage number, a marker walking from the right end to the left, and the icon of
// the selected projectile. Everything is polled from class-wide state each frame.
class ProgressBar : public engine::Component {
    ENGINE_COMPONENT(ProgressBar, engine::Component)
public:
    static void Describe(engine::TypeBuilder<ProgressBar>& t);

    std::vector<const engine::Sprite*> weaponIconSprites;
    engine::Handle<engine::Slider> progressBarUI;
    engine::Handle<engine::SceneObject> Brain;
    engine::Handle<engine::Text> StageText;
    engine::Handle<engine::Image> CurrentProjectileImage;

    void OnActivate() override;
    void OnTick() override;

    void UpdateBrainPosition();
    void UpdateWeaponIcon();
};
