#include "Script/GamepadScript.h"

bool GamepadScript::IsControllerConnected = false;
