/*
 * Compares the controller list with the class-wide flag from the tick before, so losing the last
 * pad shows up as one edge and asks for the pause once.
 */
#include "Script/GamepadScript.h"

#include "Script/UI/Pause.h"
#include "engine/core/ClassState.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/scene/World.h"

bool GamepadScript::IsControllerConnected = false;

void GamepadScript::OnTick() {
    if (engine::Application::platform() == engine::PlatformKind::Android) return;
    const bool wasConnected = IsControllerConnected;
    IsControllerConnected = !sceneObject().world().input().connectedGamepads().empty();
    // Unplugging one of two pads leaves the list non-empty, so the battle runs on.
    if (wasConnected && !IsControllerConnected) {
        if (Pause* pause = sceneObject().world().FindComponent<Pause>()) pause->OnPause();
    }
}

void GamepadScript::ResetClassState() {
    IsControllerConnected = false;
}

namespace {
const bool kClassStateRegistered = engine::ClassState::Register(&GamepadScript::ResetClassState);
}  // namespace
