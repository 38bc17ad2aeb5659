#pragma once

#include "engine/core/Math.h"

namespace engine {

class EventSystem;

// What every toolkit event carries. A handler that consumes the event calls Use(), which stops
// the event system from treating the same input as navigation.
class BaseEventData {
public:
    explicit BaseEventData(EventSystem* system = nullptr) : eventSystem_(system) {}
    EventSystem* eventSystem() const { return eventSystem_; }
    void Use() const { used_ = true; }
    bool used() const { return used_; }
    void Reset() const { used_ = false; }

private:
    EventSystem* eventSystem_;
    mutable bool used_ = false;
};

enum class MoveDirection { Left, Up, Right, Down, None };

// Keyboard or pad navigation: the direction and the raw vector it came from.
class AxisEventData : public BaseEventData {
public:
    using BaseEventData::BaseEventData;
    MoveDirection moveDir = MoveDirection::None;
    Vec2 moveVector;
};

}  // namespace engine
