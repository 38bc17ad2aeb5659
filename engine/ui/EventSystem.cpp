/*
 * Drives UI input for one world: each tick the current event system updates the selected element,
 * lays out the canvases, processes the pointers and then sends navigation. The object in selected_
 * is the shared target of move, submit and cancel events. An event used in an earlier step
 * suppresses the later navigation steps, but not the pointers. Ray casts need an up-to-date
 * layout, which RaycastAll makes itself and RaycastLaidOut expects from its caller.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiDispatch.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {
// Holds bare pointers in the order of enabling, so OnDisabled must remove each one before its
// object dies.
std::vector<EventSystem*>& Enabled() {
    static std::vector<EventSystem*> list;
    return list;
}
}  // namespace

void EventSystem::Describe(TypeBuilder<EventSystem>& t) {
    t.Field("firstSelectedObject", &EventSystem::firstSelectedObject)
        .Field("sendNavigationEvents", &EventSystem::sendNavigationEvents)
        .Field("pixelDragThreshold", &EventSystem::pixelDragThreshold)
        .Field("repeatDelay", &EventSystem::repeatDelay)
        .Field("inputActionsPerSecond", &EventSystem::inputActionsPerSecond);
}

EventSystem* EventSystem::current() {
    World* world = World::CurrentOrNull();
    auto& list = Enabled();
    // Searched from the back, so the system enabled last wins; without a current world, a system
    // of any world will do.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (!world || &(*it)->sceneObject().world() == world) return *it;
    return nullptr;
}

void EventSystem::OnCreate() {
    UiSystem::Retain(sceneObject().world());
    retained_ = true;
}

void EventSystem::OnDestroyed() {
    if (retained_) UiSystem::Release(sceneObject().world());
    retained_ = false;
}

void EventSystem::OnEnabled() {
    Enabled().push_back(this);
}

void EventSystem::OnDisabled() {
    std::erase(Enabled(), this);
    pointers_.Clear();
}

void EventSystem::OnActivate() {
    if (SceneObject* first = firstSelectedObject.get()) SetSelectedObject(first);
}

void EventSystem::SetSelectedObject(SceneObject* selected) {
    // Calls from the handlers below are ignored while a change is under way, so selections cannot
    // nest.
    if (selecting_ || selected == selected_.get()) return;
    selecting_ = true;
    BaseEventData data(this);
    UiDispatch::Execute<IDeselectHandler>(selected_.get(), [&](IDeselectHandler& h) { h.OnDeselect(data); });
    // Set between the two dispatches: OnDeselect handlers still see the old selection, OnSelect
    // handlers the new one.
    selected_ = Handle<SceneObject>(selected);
    UiDispatch::Execute<ISelectHandler>(selected, [&](ISelectHandler& h) { h.OnSelect(data); });
    selecting_ = false;
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vec2 screenPoint) const {
    UiSystem::UpdateLayout(sceneObject().world());
    return RaycastLaidOut(screenPoint);
}

std::vector<RaycastResult> EventSystem::RaycastLaidOut(Vec2 screenPoint) const {
    std::vector<RaycastResult> out;
    int depth = 0;
    UiSystem::ForEachLaidOutGraphic(sceneObject().world(), [&](Graphic& g, Canvas& root) {
        // Counted for misses as well, so depth is the place in visiting order. Hits on the second
        // and fifth graphics come back as depth 5 at index 0, then depth 2 at index 1.
        ++depth;
        if (!g.raycastTarget() || !g.Raycast(screenPoint)) return;
        RaycastResult r;
        r.sceneObject = Handle<SceneObject>(&g.sceneObject());
        r.graphic = &g;
        r.depth = depth;
        r.sortingOrder = root.sortingOrder;
        r.screenPosition = screenPoint;
        root.ScreenToWorld(screenPoint, r.worldPosition);
        out.push_back(r);
    });
    std::reverse(out.begin(), out.end());
    for (size_t i = 0; i < out.size(); ++i) out[i].index = static_cast<int>(i);
    return out;
}

void EventSystem::RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) const {
    results = RaycastAll(eventData.position);
}

bool EventSystem::IsPointerOverObject(int pointerId) const {
    const PointerEventData* data = pointers_.Find(pointerId);
    return data && data->pointerEnter;
}

void EventSystem::OnTick() {
    // Other enabled systems of the world stay idle, so input is not handled twice.
    if (current() != this) return;
    World& world = sceneObject().world();
    bool used = SendUpdateSelected();
    // After the selected element's update (typing may change the interface), so the one layout
    // of the tick is what the pointers are cast against.
    UiSystem::UpdateLayout(world);
    pointers_.Process(*this, world.input(), world.clock().unscaledTime);
    if (!sendNavigationEvents) return;
    if (!used) used = SendMove();
    if (!used) SendSubmitAndCancel();
}

bool EventSystem::SendUpdateSelected() {
    SceneObject* selected = selected_.get();
    if (!selected) return false;
    BaseEventData data(this);
    UiDispatch::Execute<IUpdateSelectedHandler>(selected,
                                                [&](IUpdateSelectedHandler& h) { h.OnUpdateSelected(data); });
    return data.used();
}

bool EventSystem::SendMove() {
    const Input& in = sceneObject().world().input();
    Vec2 move;
    if (in.KeyHeld(KeyCode::RightArrow)) move.x += 1;
    if (in.KeyHeld(KeyCode::LeftArrow)) move.x -= 1;
    if (in.KeyHeld(KeyCode::UpArrow)) move.y += 1;
    if (in.KeyHeld(KeyCode::DownArrow)) move.y -= 1;
    // Opposite keys cancel out and count as no movement.
    if (move.x == 0 && move.y == 0) {
        consecutiveMoves_ = 0;
        return false;
    }
    bool pressedNow = in.KeyPressed(KeyCode::RightArrow) || in.KeyPressed(KeyCode::LeftArrow) ||
                      in.KeyPressed(KeyCode::UpArrow) || in.KeyPressed(KeyCode::DownArrow);
    double now = sceneObject().world().clock().unscaledTime;
    // Positive while the direction is less than 90 degrees from the last move.
    bool similar = Vec2::Dot(move, lastMove_) > 0;
    bool allow = pressedNow;
    if (!allow) {
        // With repeatDelay 0.5 and 10 actions per second, a held key moves at 0, just after 0.5,
        // then about every 0.1 seconds. The lower bound of 0.001 keeps the division finite when
        // the rate is 0.
        double wait =
            similar && consecutiveMoves_ == 1 ? repeatDelay : 1.0 / std::max(inputActionsPerSecond, 0.001f);
        allow = now > lastMoveTime_ + wait;
    }
    if (!allow) return false;
    AxisEventData axis(this);
    axis.moveVector = move;
    // A tie goes to the vertical axis: right and up held together give Up.
    if (std::abs(move.x) > std::abs(move.y))
        axis.moveDir = move.x > 0 ? MoveDirection::Right : MoveDirection::Left;
    else
        axis.moveDir = move.y > 0 ? MoveDirection::Up : MoveDirection::Down;
    // A fresh press or a turn restarts the count, so the long delay applies again.
    if (!similar || pressedNow) consecutiveMoves_ = 0;
    ++consecutiveMoves_;
    lastMoveTime_ = now;
    lastMove_ = move;
    UiDispatch::Execute<IMoveHandler>(selected_.get(), [&](IMoveHandler& h) { h.OnMove(axis); });
    return axis.used();
}

void EventSystem::SendSubmitAndCancel() {
    SceneObject* selected = selected_.get();
    if (!selected) return;
    const Input& in = sceneObject().world().input();
    BaseEventData data(this);
    if (in.KeyPressed(KeyCode::Return) || in.KeyPressed(KeyCode::KeypadEnter) ||
        in.KeyPressed(KeyCode::Space) || in.KeyPressed(KeyCode::JoystickButton0))
        UiDispatch::Execute<ISubmitHandler>(selected, [&](ISubmitHandler& h) { h.OnSubmit(data); });
    // Read again, since a submit handler may have moved the selection, as opening a dropdown does.
    if (in.KeyPressed(KeyCode::Escape) || in.KeyPressed(KeyCode::JoystickButton1))
        UiDispatch::Execute<ICancelHandler>(selected_.get(), [&](ICancelHandler& h) { h.OnCancel(data); });
}

}  // namespace engine
