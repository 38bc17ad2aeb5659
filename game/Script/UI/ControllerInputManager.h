#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Image.h"

// Focus navigation over a fixed list of on-screen buttons for pads and keyboards: the shoulder
// buttons (or Q / E) move a highlight frame along the list, button 0 (or R) presses the button
// under it. Indexes 0 to 7 sit on the first page of the card bar and the rest on the second, so
// crossing between them turns the page. F shows the frame to a keyboard player.
class ControllerInputManager : public engine::Component {
    ENGINE_COMPONENT(ControllerInputManager, engine::Component)
public:
    static void Describe(engine::TypeBuilder<ControllerInputManager>& t);

    engine::Handle<engine::Image> focusIndicator;
    std::vector<engine::Handle<engine::SceneObject>> focusableObjects;

    void OnActivate() override;
    void OnTick() override;

    int32_t focusedIndex() const { return currentFocusedIndex; }

private:
    void SwitchFocus(bool next);
    void UseFocusedObject();
    bool InRange() const;

    bool isShow = false;
    int32_t currentFocusedIndex = -1;
};
