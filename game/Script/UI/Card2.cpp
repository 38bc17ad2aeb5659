/*
 * Sells a pair of character copies: Clone checks the lock and price, pays, starts the unlock
 * routine and then places one copy on each side of the character. The tick handles the key, the
 * price label and the cooldown cover. The delayed routine frees the card and does nothing to the
 * copies.
 */
#include "Script/UI/Card2.h"

#include "Script/GameManager.h"
#include "Script/Player/Move.h"
#include "Script/UI/CardPattern.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "engine/ui/Text.h"

namespace {
constexpr float kCooldown = 10.f;
constexpr float kCloneOffset = 1.5f;
}  // namespace

void Card2::Describe(engine::TypeBuilder<Card2>& t) {
    t.Field("timer", &Card2::timer);
    t.Field("waitTime", &Card2::waitTime);
    t.Field("Price", &Card2::Price);
    t.Field("PriceText", &Card2::PriceText);
    t.Field("CloneObject", &Card2::CloneObject);
    t.Method("Clone", &Card2::Clone);
}

void Card2::OnActivate() {
    darkbg = cardpattern::Child(*this, "Dark");
    progressBar = cardpattern::Child(*this, "Progress");
    iscooling = false;
    justSpent = false;
}

void Card2::OnTick() {
    if (cardpattern::KeyUsed(engine::KeyCode::Alpha3)) Clone();
    cardpattern::ShowPrice(PriceText.get(), Price);
    timer += engine::Time::deltaTime();

    // The unaffordable cover is held back after a purchase: paying 500 out of 700 sun leaves 200,
    // which would otherwise hide the running cooldown.
    cardpattern::ShowCooldown(progressBar.get(), darkbg.get(), GameManager::Sun < Price && !justSpent, timer,
                              waitTime);

    if (iscooling && waitTime <= 0.f) waitTime = 0.f;
}

void Card2::Clone() {
    if (!cardpattern::MayUse(justSpent || iscooling, Price)) return;
    cardpattern::StartUse(timer, waitTime, kCooldown);
    iscooling = true;

    cardpattern::Pay(Price);

    // The unlock is scheduled before the character is looked up, so the early return below still
    // leaves a lock that ends after ten seconds.
    StartRoutine(DelayedAction(kCooldown));
    justSpent = true;

    // Without the character the price stays paid and the card stays locked.
    engine::SceneObject* character = sceneObject().world().FindWithTag("Player");
    if (!character) return;
    // With the character at y = 1, the copies stand at 2.5 and -0.5.
    MakeClone(*character, kCloneOffset);
    MakeClone(*character, -kCloneOffset);
}

void Card2::MakeClone(engine::SceneObject& character, float dy) const {
    const engine::Vec3 p = character.transform().position();
    engine::SceneObject* clone =
        engine::Instantiate(CloneObject, engine::Vec3{p.x, p.y + dy, p.z}, engine::Vec3{});
    if (!clone) return;
    // The clone starts at the character's speeds; its own next tick draws new ones.
    const Move* from = character.GetComponent<Move>();
    // Speeds are copied only if both objects have a Move; otherwise the clone keeps its own.
    Move* to = clone->GetComponent<Move>();
    if (from && to) {
        to->speedx = from->speedx;
        to->speedy = from->speedy;
    }
}

engine::Routine Card2::DelayedAction(float delaySeconds) {
    co_await engine::WaitSeconds(delaySeconds);
    // Both flags must fall together, because either one alone makes Clone refuse.
    iscooling = false;
    justSpent = false;
}
