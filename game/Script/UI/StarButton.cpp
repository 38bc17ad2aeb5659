/*
 * Forwards the button's click to a Fire component looked up anew each time, so no stale pointer is
 * kept.
 */
#include "Script/UI/StarButton.h"

#include "Script/Player/Fire.h"
#include "engine/scene/World.h"

void StarButton::Describe(engine::TypeBuilder<StarButton>& t) {
    t.Method("StarButton", &StarButton::OnStarButton);
}

void StarButton::OnStarButton() {
    if (Fire* fire = sceneObject().world().FindComponent<Fire>()) fire->StarButton();
}
