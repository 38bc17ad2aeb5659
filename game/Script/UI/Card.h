#pragma once

#include <cstdint>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneObject.h"

namespace engine {
class Text;
}

// The base of the hammer, satellite and shrink cards: a card button with a price label found by
// name, a dark overlay ("Dark") while it cannot be used and a cooldown fill ("Progress") that
// shrinks as the cooldown runs out. The frame tick releases the lock when the cooldown is over.
class Card : public engine::Component {
    ENGINE_COMPONENT(Card, engine::Component)
public:
    static void Describe(engine::TypeBuilder<Card>& t);

    uint32_t Price = 100;

    void OnActivate() override;
    void OnTick() override;
    virtual void UpdateProgress();
    virtual void UpdateState();
    // Left for buttons that want a hook; no card uses it.
    virtual void OnClick() {}
    void UpdateDarkBg();

    // Read-only views of the cooldown, for the interface and for tests.
    float cooldownTimer() const { return timer; }
    float cooldownLength() const { return waitTime; }
    bool cooling() const { return isCooling; }

protected:
    // The fill the base rule gives; the derived cards reuse it.
    float ProgressFill() const;

    float timer = 0.f;
    float waitTime = 0.f;
    engine::Handle<engine::Text> PriceText;
    engine::Handle<engine::SceneObject> darkbg;
    engine::Handle<engine::SceneObject> progressBar;
    bool isCooling = false;
};
