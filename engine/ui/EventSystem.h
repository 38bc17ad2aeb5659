#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/ui/BaseEventData.h"
#include "engine/ui/PointerInput.h"
#include "engine/ui/RaycastResult.h"

namespace engine {

class SceneObject;

// One per scene. In its frame tick it turns the frame's input into
// toolkit events: pointer enter, exit, down, up, click and drag for the mouse and each touch,
// then, for the selected element, per-frame update, arrow-key moves (repeating while held),
// Submit (Return, keypad Enter, Space, pad button 0) and Cancel (Escape, pad button 1).
// The selected element is the last control pressed; a press on nothing selectable clears it.
class EventSystem : public Component {
    ENGINE_COMPONENT(EventSystem, Component)
public:
    static void Describe(TypeBuilder<EventSystem>& t);

    Handle<SceneObject> firstSelectedObject;
    bool sendNavigationEvents = true;
    int pixelDragThreshold = 10;  // logical pixels a press must travel before it drags
    float repeatDelay = 0.5f;     // seconds a held arrow waits before repeating
    float inputActionsPerSecond = 10;

    // The enabled event system of the current world, or null.
    static EventSystem* current();

    SceneObject* currentSelectedObject() const { return selected_.get(); }
    // Sends OnDeselect to the old element and OnSelect to the new one. A call made from inside
    // one of those handlers is ignored.
    void SetSelectedObject(SceneObject* selected);
    bool alreadySelecting() const { return selecting_; }

    // Every ray-cast target under the screen point, nearest first.
    std::vector<RaycastResult> RaycastAll(Vec2 screenPoint) const;
    // The same on the layout this frame already has (the event system's own pointer pass).
    std::vector<RaycastResult> RaycastLaidOut(Vec2 screenPoint) const;
    void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) const;
    // Whether the pointer (the mouse by default) was over an element at the last update.
    bool IsPointerOverObject(int pointerId = PointerInput::kMouseLeftId) const;
    // The tracked state of a pointer, or null (a touch is forgotten the frame after it ends).
    const PointerEventData* pointerData(int pointerId) const { return pointers_.Find(pointerId); }

    void OnCreate() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnActivate() override;
    void OnTick() override;
    void OnDestroyed() override;

private:
    bool SendUpdateSelected();
    bool SendMove();
    void SendSubmitAndCancel();

    Handle<SceneObject> selected_;
    bool selecting_ = false;
    bool retained_ = false;
    PointerInput pointers_;
    Vec2 lastMove_;
    int consecutiveMoves_ = 0;
    double lastMoveTime_ = 0;
};

}  // namespace engine
