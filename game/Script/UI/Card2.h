#pragma once

#include <cstdint>

#include "engine/scene/Template.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Routine.h"

namespace engine {
class Text;
}

// The clone card: two copies of the character, one above and one below it, that move and fire
// with it. Locked for ten seconds after each use.
class Card2 : public engine::Component {
    ENGINE_COMPONENT(Card2, engine::Component)
public:
    static void Describe(engine::TypeBuilder<Card2>& t);

    float timer = 0.f;
    float waitTime = 0.f;
    uint32_t Price = 500;
    engine::Handle<engine::Text> PriceText;
    const engine::Template* CloneObject = nullptr;

    void OnActivate() override;
    void OnTick() override;

    void Clone();

private:
    engine::Routine DelayedAction(float delaySeconds);
    void MakeClone(engine::SceneObject& character, float dy) const;

    engine::Handle<engine::SceneObject> darkbg;
    engine::Handle<engine::SceneObject> progressBar;
    bool iscooling = false;
    bool justSpent = false;
};
