/*
 * Deactivates its own scene object at creation on Android; on other platforms it does nothing.
 */
#include "Script/UI/KeyboardHint.h"

#include "engine/platform/Application.h"
#include "engine/scene/SceneObject.h"

void KeyboardHint::Describe(engine::TypeBuilder<KeyboardHint>&) {}

void KeyboardHint::OnCreate() {
    if (engine::Application::platform() == engine::PlatformKind::Android) sceneObject().SetActive(false);
}
