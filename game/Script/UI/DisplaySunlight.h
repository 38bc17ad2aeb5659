#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Text.h"

// The sun balance in the top corner, read from the game manager every frame.
class DisplaySunlight : public engine::Component {
    ENGINE_COMPONENT(DisplaySunlight, engine::Component)
public:
    static void Describe(engine::TypeBuilder<DisplaySunlight>& t);

    engine::Handle<engine::Text> SunText;

    void OnTick() override;
};
