#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Slider.h"

// The music volume. Completed with the HUD; the game manager finds it in the scene at creation,
// and the movement's trigger keys change the volume through it while the game is paused.
class Music : public engine::Component {
    ENGINE_COMPONENT(Music, engine::Component)
public:
    static void Describe(engine::TypeBuilder<Music>& t);

    engine::Handle<engine::Slider> VolumeSlider;

    // Moves the volume by at most one whole slider unit; the slider keeps it within its range.
    void ChangeMusicValue(float Value);
};
