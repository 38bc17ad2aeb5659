#include "Script/FrostStorm.h"

#include "engine/core/ClassState.h"

bool FrostStorm::FrostStormMode = false;

namespace {
const bool kClassStateRegistered = engine::ClassState::Register(&FrostStorm::ResetClassState);
}  // namespace
