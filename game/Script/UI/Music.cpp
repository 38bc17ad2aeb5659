#include "Script/UI/Music.h"

#include "engine/core/Math.h"

void Music::Describe(engine::TypeBuilder<Music>& t) {
    t.Field("VolumeSlider", &Music::VolumeSlider);
}

void Music::ChangeMusicValue(float Value) {
    engine::Slider* slider = VolumeSlider.get();
    if (!slider) return;
    slider->SetValue(slider->value() + engine::math::Clamp(Value, -1.f, 1.f));
}
