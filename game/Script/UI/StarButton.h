#pragma once

#include "engine/scene/Component.h"

// Sits on the on-screen star button so its click has a target that outlives the character:
// the character is re-created on a revive, the button is not. The button's onClick calls the
// "StarButton" operation here, which asks the firing components for a star from the character
// and from every clone.
class StarButton : public engine::Component {
    ENGINE_COMPONENT(StarButton, engine::Component)
public:
    static void Describe(engine::TypeBuilder<StarButton>& t);

    // Nothing happens when no firing component is left in the scene.
    void OnStarButton();
};
