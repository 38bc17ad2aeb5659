#include "Script/UI/Card0.h"

#include "Script/GameManager.h"
#include "Script/Player/Move.h"
#include "Script/UI/CardPattern.h"
#include "engine/core/ClassState.h"
#include "engine/time/Time.h"
#include "engine/ui/Text.h"

float Card0::timer = 0.f;
float Card0::waitTime = 0.f;

namespace {
constexpr float kSprintSeconds = 10.f;
}  // namespace

void Card0::Describe(engine::TypeBuilder<Card0>& t) {
    t.Field("Price", &Card0::Price);
    t.Field("PriceText", &Card0::PriceText);
    t.Method("sprint", &Card0::sprint);
}

void Card0::OnActivate() {
    darkbg = cardpattern::Child(*this, "Dark");
    progressBar = cardpattern::Child(*this, "Progress");
    isCooling = false;
    Move::Accelerating = false;
    Move::accelerationMultiplier = 1.f;
}

void Card0::OnTick() {
    if (cardpattern::KeyUsed(engine::KeyCode::Alpha1)) sprint();
    cardpattern::ShowPrice(PriceText.get(), Price);
    timer += engine::Time::deltaTime();

    // The cover stays full while the sprint is unaffordable, even during a sprint.
    cardpattern::ShowCooldown(progressBar.get(), darkbg.get(), GameManager::Sun < Price, timer, waitTime);

    // The card is ready again as soon as the movement has ended the sprint.
    if (!Move::Accelerating) {
        waitTime = 0.f;
        isCooling = false;
    }
}

void Card0::sprint() {
    if (isCooling || GameManager::Sun < Price) {
        cardpattern::PlayRefused();
        return;
    }
    // After game over an affordable, ready card stays silent.
    if (cardpattern::GameOver()) return;

    timer = 0.f;
    cardpattern::PlayAccepted();
    waitTime = kSprintSeconds;

    cardpattern::Pay(Price);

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
