#include "Script/GamepadScript.h"
#include "engine/core/ClassState.h"

bool GamepadScript::IsControllerConnected = false;

void GamepadScript::ResetClassState() {
    IsControllerConnected = false;
}

namespace {
const bool kClassStateRegistered = engine::ClassState::Register(&GamepadScript::ResetClassState);
}  // namespace
