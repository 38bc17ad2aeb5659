#include "Title/Script/UI/Setting.h"

bool Setting::EffectsEnabled = true;
bool Setting::UseAlternativeProjectileSelection = false;
