/*
 * Starts the battle from either the registered click method or a gamepad press polled each tick;
 * both go through OnClickStart.
 */
#include "Title/Script/UI/ClickStart.h"

#include "engine/input/Input.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

void ClickStart::Describe(engine::TypeBuilder<ClickStart>& t) {
    t.Method("OnClickStart", &ClickStart::OnClickStart);
}

void ClickStart::OnTick() {
    if (engine::input::KeyPressed(engine::KeyCode::JoystickButton0)) OnClickStart();
}

void ClickStart::OnClickStart() {
    sceneObject().world().LoadScene("SampleScene");
}
