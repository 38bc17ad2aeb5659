/*
 * Plays the assigned audio source on a click, and stays silent without one.
 */
#include "Title/Script/UI/Logo.h"

#include "engine/audio/AudioSource.h"

void Logo::Describe(engine::TypeBuilder<Logo>& t) {
    t.Field("AC", &Logo::AC);
    t.Method("OnClick", &Logo::OnClick);
}

void Logo::OnClick() {
    if (engine::AudioSource* s = AC.get()) s->Play();
}
