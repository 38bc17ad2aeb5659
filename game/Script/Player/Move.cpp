#include "Script/Player/Move.h"

bool Move::isOverturn = false;
bool Move::Accelerating = false;
float Move::accelerationMultiplier = 1.f;
engine::Vec3 Move::originalScale{1, 1, 1};
float Move::Speedboost = 0.f;
