#include "Script/UI/BarrettCollimator.h"

engine::Vec3 BarrettCollimator::tp{};
float BarrettCollimator::Sensitivity = 2.f;

void BarrettCollimator::ResetClassState() {
    tp = {};
    Sensitivity = 2.f;
}
