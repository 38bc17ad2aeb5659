#pragma once

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

// The music volume, tied to a slider and shown as a percentage. The game manager finds it in the
// scene at creation, and the movement's trigger keys change the volume through it.
class Music : public engine::Component {
    ENGINE_COMPONENT(Music, engine::Component)
public:
    static void Describe(engine::TypeBuilder<Music>& t);

    engine::Handle<engine::Text> AudioText;
    engine::Handle<engine::AudioSource> As;
    engine::Handle<engine::Slider> VolumeSlider;

    // Moves the volume by at most one whole slider unit; the slider keeps it within its range.
    void ChangeMusicValue(float Value);

    void OnTick() override;

    // "音乐:50%" for 0.5; halves go to the even percentage.
    static std::string VolumeLabel(float volume);
};
