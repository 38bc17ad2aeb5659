#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneObject.h"

// The two pages of the card bar. The page that comes first among its siblings is the one the
// player is on; it is laid out at the start of the bar and the other follows it, so both stay in
// reach of the mouse. The focus navigation turns the page when its highlight crosses over.
class SlotSwitch : public engine::Component {
    ENGINE_COMPONENT(SlotSwitch, engine::Component)
public:
    static void Describe(engine::TypeBuilder<SlotSwitch>& t);

    engine::Handle<engine::SceneObject> SelectBox;
    std::vector<engine::Handle<engine::SceneObject>> Slots;  // entry 0 and 1: the two pages

    static SlotSwitch* Instance;

    void OnActivate() override;
    void OnDestroyed() override;

    // Brings the second page to the front.
    void Next();
    // Puts the second page back after the first.
    void Last();

    static void ResetClassState();

private:
    void ArrangePages();
};
