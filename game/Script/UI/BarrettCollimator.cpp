#include "Script/UI/BarrettCollimator.h"
#include "engine/core/ClassState.h"

engine::Vec3 BarrettCollimator::tp{};
float BarrettCollimator::Sensitivity = 2.f;

void BarrettCollimator::ResetClassState() {
    tp = {};
    Sensitivity = 2.f;
}

namespace {
const bool kClassStateRegistered = engine::ClassState::Register(&BarrettCollimator::ResetClassState);
}  // namespace
