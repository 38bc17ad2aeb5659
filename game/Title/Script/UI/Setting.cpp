#include "Title/Script/UI/Setting.h"
#include "engine/core/ClassState.h"

bool Setting::EffectsEnabled = true;
bool Setting::UseAlternativeProjectileSelection = false;

void Setting::ResetClassState() {
    EffectsEnabled = true;
    UseAlternativeProjectileSelection = false;
}

namespace {
const bool kClassStateRegistered = engine::ClassState::Register(&Setting::ResetClassState);
}  // namespace
