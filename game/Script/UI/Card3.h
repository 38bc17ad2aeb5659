#pragma once

#include <cstdint>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Routine.h"

namespace engine {
class Text;
}

// The sound-wave card: for fifteen seconds every volley is one sound wave. Each use makes the
// next one 50 sun dearer, up to 9600 above the base price.
class Card3 : public engine::Component {
    ENGINE_COMPONENT(Card3, engine::Component)
public:
    static void Describe(engine::TypeBuilder<Card3>& t);

    float timer = 0.f;
    float waitTime = 0.f;
    uint32_t OriginPrice = 400;
    uint32_t Price = 400;
    uint32_t UsageCount = 0;
    engine::Handle<engine::Text> PriceText;

    void OnActivate() override;
    void OnTick() override;

    void SoundWave();

    // The price after `usageCount` uses: the base price plus 50 a use, at most 9600 more.
    static uint32_t PriceAfter(uint32_t originPrice, uint32_t usageCount);

private:
    engine::Routine DelayedAction(float delaySeconds);

    engine::Handle<engine::SceneObject> darkbg;
    engine::Handle<engine::SceneObject> progressBar;
    bool iscooling = false;
    bool justSpent = false;
};
