#include "Script/UI/Card0.h"

#include "Script/GameManager.h"
#include "Script/Player/Move.h"
#include "SoundIds.h"
#include "engine/core/ClassState.h"

float Card0::timer = 0.f;
float Card0::waitTime = 0.f;

void Card0::Describe(engine::TypeBuilder<Card0>& t) {
    t.Field("Price", &Card0::Price);
}

void Card0::sprint() {
    if (isCooling || GameManager::Sun < Price) {
        GameManager::PlaySound(sfx::RefuseBuzz, 0.5f);
        return;
    }
    // After game over an affordable, ready card stays silent.
    if (GameManager::gameState == GameManager::GameStateType::Dead) return;

    timer = 0.f;
    GameManager::PlaySound(sfx::CardChime, 0.5f);
    waitTime = 10.f;

    GameManager::Sun -= Price;
    GameManager::Spend += Price;

    isCooling = true;
    Move::Accelerating = true;
    Move::accelerationMultiplier = 2.f;
}

void Card0::ResetClassState() {
    timer = 0.f;
    waitTime = 0.f;
}

namespace {
const bool kClassStateRegistered = engine::ClassState::Register(&Card0::ResetClassState);
}  // namespace
