/*
 * Runs the shared card display: each tick refreshes the price, advances the cooldown, then sets
 * the fill and the dark overlay from it. The lock and its length are protected fields that derived
 * cards set. Activation looks up the label and child objects again and clears any running
 * cooldown.
 */
#include "Script/UI/Card.h"

#include <string>

#include "Script/GameManager.h"
#include "Script/UI/CardPattern.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "engine/ui/Text.h"

void Card::Describe(engine::TypeBuilder<Card>& t) {
    t.Field("Price", &Card::Price);
}

void Card::OnActivate() {
    engine::SceneObject* label = sceneObject().world().Find(sceneObject().name() + "Text");
    PriceText = label ? label->GetComponent<engine::Text>() : nullptr;
    darkbg = cardpattern::Child(*this, "Dark");
    progressBar = cardpattern::Child(*this, "Progress");
    isCooling = false;
    timer = 0.f;
    waitTime = 0.f;
}

void Card::OnTick() {
    cardpattern::ShowPrice(PriceText.get(), Price);
    if (isCooling) {
        // The test comes before the addition, so the lock opens on the tick after timer reaches
        // waitTime.
        if (timer >= waitTime)
            isCooling = false;
        else
            timer += engine::Time::deltaTime();
    }
    UpdateProgress();
    UpdateDarkBg();
    UpdateState();
}

// Full when the card is unaffordable and not cooling; a running cooldown takes precedence over a
// lack of sun.
float Card::ProgressFill() const {
    if (GameManager::Sun >= Price || isCooling)
        return waitTime <= 0.f ? 0.f : cardpattern::CooldownFill(timer, waitTime);
    return 1.f;
}

void Card::UpdateProgress() {
    cardpattern::SetFill(progressBar.get(), ProgressFill());
}

void Card::UpdateDarkBg() {
    // Reads back the fill just written, so UpdateProgress must run first.
    cardpattern::SetActive(darkbg.get(), cardpattern::Fill(progressBar.get()) >= 0.001f);
}

void Card::UpdateState() {
    if (isCooling && waitTime <= 0.f) waitTime = 0.f;
}
