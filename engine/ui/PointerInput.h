#pragma once

#include <cstdint>
#include <map>

#include "engine/ui/PointerEventData.h"

namespace engine {

class EventSystem;
class Input;

// The pointer half of the event system: ray casts each pointer and sends enter and exit,
// down, up, click and the drag events. Touches take over from the mouse in a frame that has any.
class PointerInput {
public:
    static constexpr int kMouseLeftId = -1;
    static constexpr int kMouseRightId = -2;
    static constexpr int kMouseMiddleId = -3;
    static constexpr double kDoubleClickSeconds = 0.3;

    void Process(EventSystem& system, const Input& input, double unscaledNow);
    const PointerEventData* Find(int pointerId) const;
    // Sends exits for everything hovered and forgets every pointer.
    void Clear();

private:
    PointerEventData& Data(EventSystem& system, int id, bool& created);
    void Raycast(EventSystem& system, PointerEventData& data);
    void ProcessMouse(EventSystem& system, const Input& input, double now);
    void ProcessTouches(EventSystem& system, const Input& input, double now);
    void ProcessPress(EventSystem& system, PointerEventData& data, bool pressed, bool released, double now,
                      bool touch);
    void ProcessDrag(EventSystem& system, PointerEventData& data);
    static void SetPress(PointerEventData& data, SceneObject* press);
    static void HandleEnterExit(PointerEventData& data, SceneObject* newEnter);
    static void DeselectIfSelectionChanged(EventSystem& system, SceneObject* overGo);

    std::map<int, PointerEventData> pointers_;
    // Where and on which interface generation the mouse was last ray cast.
    uint64_t mouseCastGeneration_ = 0;
    Vec2 mouseCastPosition_;
};

}  // namespace engine
