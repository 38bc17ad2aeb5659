/*
 * Treats the slider as the owner of the volume: each tick copies its value to the audio source and
 * then labels what the source holds, so ChangeMusicValue moves just the slider.
 */
#include "Script/UI/Music.h"

#include <string>

#include "engine/core/Format.h"
#include "engine/core/Math.h"

void Music::Describe(engine::TypeBuilder<Music>& t) {
    t.Field("AudioText", &Music::AudioText)
        .Field("As", &Music::As)
        .Field("VolumeSlider", &Music::VolumeSlider);
}

void Music::ChangeMusicValue(float Value) {
    engine::Slider* slider = VolumeSlider.get();
    if (!slider) return;
    slider->SetValue(slider->value() + engine::math::Clamp(Value, -1.f, 1.f));
}

std::string Music::VolumeLabel(float volume) {
    // 0.125 gives 12.5 and shows as 12%, while 0.375 gives 37.5 and shows as 38%.
    return "音乐:" + std::to_string(engine::fmtx::RoundToInt(volume * 100.f)) + "%";
}

void Music::OnTick() {
    engine::AudioSource* source = As.get();
    if (!source) return;
    if (engine::Slider* slider = VolumeSlider.get()) source->SetVolume(slider->value());
    if (engine::Text* label = AudioText.get()) label->text = VolumeLabel(source->volume);
}
