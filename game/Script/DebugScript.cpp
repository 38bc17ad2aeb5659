#include "Script/DebugScript.h"

bool DebugScript::DebugUIActive = false;
