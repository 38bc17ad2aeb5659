/*
 * Turns mouse and touch state into interface events. Each pointer has a record kept between
 * frames: a frame refreshes its position and hit, then handles press and release, then hover, then
 * dragging, and a press picks the drag target that the drag step reads. The three mouse buttons
 * have a record each but share the left button's ray cast. Mouse records stay until Clear, while a
 * finger's is dropped at its release.
 */
#include "engine/ui/PointerInput.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiDispatch.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {

// Finds the nearest object that is an ancestor of both, where an object counts as its own
// ancestor. For a button and its own label that is the button; objects in separate trees give
// null.
SceneObject* FindCommonRoot(SceneObject* a, SceneObject* b) {
    if (!a || !b) return nullptr;
    for (Transform* t1 = &a->transform(); t1; t1 = t1->parent())
        for (Transform* t2 = &b->transform(); t2; t2 = t2->parent())
            if (t1 == t2) return &t1->sceneObject();
    return nullptr;
}

const Camera* CameraOf(const RaycastResult& r) {
    if (!r.graphic) return nullptr;
    Canvas* c = r.graphic->canvas();
    return c && !c->rootCanvas()->isScreenSpace() ? Camera::main() : nullptr;
}

}  // namespace

const PointerEventData* PointerInput::Find(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : &it->second;
}

// The exits go out while the records still exist, since the handlers are passed the record itself.
void PointerInput::Clear() {
    for (auto& [id, data] : pointers_) HandleEnterExit(data, nullptr);
    pointers_.clear();
}

// Finds or makes the record and resets its event state for the new frame. Map entries keep their
// address when others are added, so ProcessMouse can hold the left record while it fetches the
// right and middle ones.
PointerEventData& PointerInput::Data(EventSystem& system, int id, bool& created) {
    auto it = pointers_.find(id);
    created = it == pointers_.end();
    if (created) {
        it = pointers_.emplace(id, PointerEventData(&system)).first;
        it->second.pointerId = id;
    }
    it->second.Reset();
    return it->second;
}

void PointerInput::Raycast(EventSystem& system, PointerEventData& data) {
    std::vector<RaycastResult> hits = system.RaycastLaidOut(data.position);
    data.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
    data.enterEventCamera = CameraOf(data.pointerCurrentRaycast);
}

void PointerInput::Process(EventSystem& system, const Input& input, double now) {
    if (input.touchCount() > 0)
        ProcessTouches(system, input, now);
    else if (!input.mouseFollowsTouches())  // a phone's mouse is only the last finger's place
        ProcessMouse(system, input, now);
}

void PointerInput::ProcessMouse(EventSystem& system, const Input& input, double now) {
    bool created = false;
    PointerEventData& left = Data(system, kMouseLeftId, created);
    Vec2 pos = input.mousePosition();
    // A new record has no earlier position to measure from; without the zero the first frame would
    // report a jump from the origin.
    left.delta = created ? Vec2{} : pos - left.position;
    left.position = pos;
    left.scrollDelta = input.mouseScrollDelta();
    left.button = PointerEventData::InputButton::Left;
    // A still pointer over an unchanged interface hits what it hit last frame: the cast, a walk
    // over every graphic, is the bulk of an idle frame's interface work.
    uint64_t generation = UiSystem::generation(system.sceneObject().world());
    // The handle reads empty once its object is destroyed while the raw graphic pointer keeps its
    // value, so this pair of tests means that the last hit has died. The pointer is only tested
    // for null here, not followed.
    bool hitGone = left.pointerCurrentRaycast.graphic && !left.pointerCurrentRaycast.sceneObject;
    // Generation 0 forces a cast on every frame. Otherwise the old hit is kept only while the
    // generation and the mouse position both equal those of the last cast.
    if (created || hitGone || generation == 0 || generation != mouseCastGeneration_ ||
        pos != mouseCastPosition_) {
        Raycast(system, left);
        mouseCastGeneration_ = generation;
        mouseCastPosition_ = pos;
    }

    struct Button {
        int id;
        int index;
        PointerEventData::InputButton button;
    };
    const Button buttons[] = {{kMouseLeftId, 0, PointerEventData::InputButton::Left},
                              {kMouseRightId, 1, PointerEventData::InputButton::Right},
                              {kMouseMiddleId, 2, PointerEventData::InputButton::Middle}};
    for (const Button& b : buttons) {
        PointerEventData* data = &left;
        // The right and middle buttons are at the same place as the left, so they copy its
        // movement and hit and need no cast of their own.
        if (b.id != kMouseLeftId) {
            bool fresh = false;
            data = &Data(system, b.id, fresh);
            data->position = left.position;
            data->delta = left.delta;
            data->scrollDelta = left.scrollDelta;
            data->button = b.button;
            data->pointerCurrentRaycast = left.pointerCurrentRaycast;
            data->enterEventCamera = left.enterEventCamera;
        }
        // The press goes before the drag step, so a button pressed in this frame already has its
        // drag target and its zeroed movement when ProcessDrag runs.
        ProcessPress(system, *data, input.MousePressed(b.index), input.MouseReleased(b.index), now, false);
        // Only the left button's record tracks hovering, so enter and exit are sent once.
        if (b.id == kMouseLeftId) HandleEnterExit(left, left.pointerCurrentRaycast.sceneObject.get());
        ProcessDrag(system, *data);
    }

    if (left.IsScrolling())
        UiDispatch::ExecuteHierarchy<IScrollHandler>(left.pointerCurrentRaycast.sceneObject.get(),
                                                     [&](IScrollHandler& h) { h.OnScroll(left); });
}

void PointerInput::ProcessTouches(EventSystem& system, const Input& input, double now) {
    for (const Touch& touch : input.touches()) {
        bool created = false;
        PointerEventData& data = Data(system, touch.fingerId, created);
        bool pressed = touch.phase == TouchPhase::Began;
        bool released = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
        // A finger that has just landed has not moved, even if its id already has a record with an
        // old position.
        data.delta = created || pressed ? Vec2{} : touch.position - data.position;
        data.position = touch.position;
        data.button = PointerEventData::InputButton::Left;
        Raycast(system, data);
        ProcessPress(system, data, pressed, released, now, true);
        if (!released) {
            HandleEnterExit(data, data.pointerCurrentRaycast.sceneObject.get());
            ProcessDrag(system, data);
        } else {
            // The release has already sent the exits, so the record can go. The reference held in
            // this loop is dead after this line.
            pointers_.erase(touch.fingerId);
        }
    }
}

// Keeps the element pressed before in lastPress, which is how a later press recognises a repeated
// click. Setting the same element again changes nothing, so clearing an empty press does not wipe
// lastPress.
void PointerInput::SetPress(PointerEventData& data, SceneObject* press) {
    if (data.pointerPress.get() == press) return;
    data.lastPress = data.pointerPress;
    data.pointerPress = Handle<SceneObject>(press);
}

// A press outside the selected control clears the selection, but one on a child of that control
// keeps it, because the comparison is with the select handler found from the hit object.
void PointerInput::DeselectIfSelectionChanged(EventSystem& system, SceneObject* overGo) {
    SceneObject* selectable = UiDispatch::GetEventHandler<ISelectHandler>(overGo);
    if (selectable != system.currentSelectedObject()) system.SetSelectedObject(nullptr);
}

void PointerInput::ProcessPress(EventSystem& system, PointerEventData& data, bool pressed, bool released,
                                double now, bool touch) {
    SceneObject* overGo = data.pointerCurrentRaycast.sceneObject.get();
    // Press and release are separate tests, press first, so a tap that begins and ends within one
    // frame still gives a full down, up and click.
    if (pressed) {
        data.eligibleForClick = true;
        data.delta = {};
        data.dragging = false;
        data.useDragThreshold = true;
        data.pressPosition = data.position;
        data.pointerPressRaycast = data.pointerCurrentRaycast;
        data.pressEventCamera = CameraOf(data.pointerPressRaycast);
        DeselectIfSelectionChanged(system, overGo);
        // A finger does not hover before it lands, so its enter is sent here, ahead of the down
        // event.
        if (touch && data.pointerEnter.get() != overGo) HandleEnterExit(data, overGo);

        SceneObject* newPressed = UiDispatch::ExecuteHierarchy<IPointerDownHandler>(
            overGo, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
        // An element that handles clicks but not presses is still recorded as pressed, as the
        // release compares against this record to decide on a click.
        if (!newPressed) newPressed = UiDispatch::GetEventHandler<IPointerClickHandler>(overGo);
        // The time is taken from the previous press, not from the first of the series. Presses on
        // one element at 10.0, 10.2 and 10.6 seconds count 1, 2 and 1, because the last gap of 0.4
        // is over the limit.
        if (newPressed && newPressed == data.lastPress.get() && now - data.clickTime < kDoubleClickSeconds)
            ++data.clickCount;
        else
            data.clickCount = 1;
        data.clickTime = now;
        SetPress(data, newPressed);
        data.rawPointerPress = Handle<SceneObject>(overGo);

        SceneObject* drag = UiDispatch::GetEventHandler<IDragHandler>(overGo);
        data.pointerDrag = Handle<SceneObject>(drag);
        UiDispatch::Execute<IInitializePotentialDragHandler>(
            drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(data); });
    }
    if (released) {
        SceneObject* press = data.pointerPress.get();
        UiDispatch::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
        SceneObject* clickHandler = UiDispatch::GetEventHandler<IPointerClickHandler>(overGo);
        SceneObject* drag = data.pointerDrag.get();
        // A click needs the release to lead to the same click handler as the press. A press on one
        // button released over another gives neither a click, and a drop follows only if a drag
        // was under way.
        if (press && press == clickHandler && data.eligibleForClick) {
            UiDispatch::Execute<IPointerClickHandler>(
                press, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
        } else if (drag && data.dragging) {
            UiDispatch::ExecuteHierarchy<IDropHandler>(overGo, [&](IDropHandler& h) { h.OnDrop(data); });
        }
        data.eligibleForClick = false;
        SetPress(data, nullptr);
        data.rawPointerPress.reset();
        // The end of the drag comes after the drop, and both run before the drag fields are
        // cleared, so the handlers can still read pointerDrag from the data.
        if (drag && data.dragging)
            UiDispatch::Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(data); });
        data.dragging = false;
        data.pointerDrag.reset();
        if (touch) {
            HandleEnterExit(data, nullptr);
        } else if (overGo != data.pointerEnter.get()) {
            // Going through null sends exits to the whole old chain and then enters to the whole
            // new one, shared ancestors included. A direct change would leave the shared ones
            // alone.
            HandleEnterExit(data, nullptr);
            HandleEnterExit(data, overGo);
        }
    }
}

void PointerInput::ProcessDrag(EventSystem& system, PointerEventData& data) {
    SceneObject* drag = data.pointerDrag.get();
    if (!drag || !data.IsPointerMoving()) return;
    if (!data.dragging) {
        // Compares squared lengths, which saves a square root. With a threshold of 10, a move of
        // (6, 7) gives 85 against 100 and waits, while (8, 7) gives 113 and starts the drag. The
        // distance is from the press position, so slow movement adds up over frames.
        float threshold = static_cast<float>(system.pixelDragThreshold);
        if (data.useDragThreshold &&
            (data.pressPosition - data.position).SqrMagnitude() < threshold * threshold)
            return;
        // The begin event goes out before the flag is set, so its handler still sees dragging as
        // false. The first OnDrag follows in the same frame.
        UiDispatch::Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
        data.dragging = true;
    }
    // A drag takes the gesture away from a different pressed element: it gets its release now
    // and no click.
    if (SceneObject* press = data.pointerPress.get(); press != drag) {
        UiDispatch::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
        data.eligibleForClick = false;
        SetPress(data, nullptr);
        data.rawPointerPress.reset();
    }
    UiDispatch::Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(data); });
}

// Moves the hover from the old element to the new one, where null means that nothing is hovered.
// Ancestors common to both get no event: going from one button to its sibling exits the first and
// enters the second, and their panel hears nothing.
void PointerInput::HandleEnterExit(PointerEventData& data, SceneObject* newEnter) {
    if (!newEnter || !data.pointerEnter) {
        // The list is moved out first, so the loop walks its own copy and the handlers see an
        // empty hovered list. This branch also runs when the old element was destroyed, so its
        // surviving ancestors still get their exits.
        std::vector<Handle<SceneObject>> hovered = std::move(data.hovered);
        data.hovered.clear();
        for (const Handle<SceneObject>& h : hovered)
            UiDispatch::Execute<IPointerExitHandler>(h.get(),
                                                     [&](IPointerExitHandler& x) { x.OnPointerExit(data); });
        if (!newEnter) {
            data.pointerEnter.reset();
            return;
        }
    }
    SceneObject* oldEnter = data.pointerEnter.get();
    if (oldEnter == newEnter) return;
    SceneObject* common = FindCommonRoot(oldEnter, newEnter);
    for (Transform* t = oldEnter ? &oldEnter->transform() : nullptr; t; t = t->parent()) {
        if (common && &common->transform() == t) break;
        SceneObject* g = &t->sceneObject();
        UiDispatch::Execute<IPointerExitHandler>(g, [&](IPointerExitHandler& x) { x.OnPointerExit(data); });
        // Handles of destroyed objects are dropped along with the one just left.
        std::erase_if(data.hovered, [g](const Handle<SceneObject>& h) { return h.get() == g || !h; });
    }
    // Set before the enter events, so their handlers already see the new element as pointerEnter.
    data.pointerEnter = Handle<SceneObject>(newEnter);
    // Enters run from the element upwards and stop below the shared ancestor; without one they go
    // on to the root of the tree.
    for (Transform* t = &newEnter->transform(); t && &t->sceneObject() != common; t = t->parent()) {
        SceneObject* g = &t->sceneObject();
        UiDispatch::Execute<IPointerEnterHandler>(g,
                                                  [&](IPointerEnterHandler& x) { x.OnPointerEnter(data); });
        data.hovered.emplace_back(g);
    }
}

}  // namespace engine
