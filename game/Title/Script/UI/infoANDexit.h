#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace engine {
class AudioSource;
class SceneObject;
}  // namespace engine

// The title screen's information panel and exit button.
class infoANDexit : public engine::Component {
    ENGINE_COMPONENT(infoANDexit, engine::Component)
public:
    static void Describe(engine::TypeBuilder<infoANDexit>& t);

    engine::Handle<engine::SceneObject> infoUI;  // the information panel
    engine::Handle<engine::AudioSource> ClickSource;

    void ExitGame();
    // Shared by the information button ("infoText") and the panel's close button ("ExitSV").
    void Toggleinfo();
};
