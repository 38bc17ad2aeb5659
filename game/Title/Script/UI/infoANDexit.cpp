/*
 * Reacts to two kinds of title-screen click: quitting the application, and showing or hiding a
 * panel according to the name title::SelectedName() reports, with a click sound.
 */
#include "Title/Script/UI/infoANDexit.h"

#include "Title/Script/UI/SelectedName.h"
#include "engine/audio/AudioSource.h"
#include "engine/platform/Application.h"
#include "engine/scene/SceneObject.h"

void infoANDexit::Describe(engine::TypeBuilder<infoANDexit>& t) {
    t.Field("infoUI", &infoANDexit::infoUI).Field("ClickSource", &infoANDexit::ClickSource);
    t.Method("ExitGame", &infoANDexit::ExitGame);
    t.Method("Toggleinfo", &infoANDexit::Toggleinfo);
}

void infoANDexit::ExitGame() {
    engine::Application::Quit();
}

void infoANDexit::Toggleinfo() {
    const std::string name = title::SelectedName();
    // Either handle may be empty: without a panel only the switch is skipped and the sound still
    // plays. A name other than these two leaves the panel as it was.
    if (engine::SceneObject* panel = infoUI.get()) {
        if (name == "infoText")
            panel->SetActive(true);
        else if (name == "ExitSV")
            panel->SetActive(false);
    }
    if (engine::AudioSource* s = ClickSource.get()) s->Play();
}
