#pragma once

#include <string>
#include <variant>

#include "engine/core/Math.h"
#include "engine/input/Gamepad.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"

namespace engine {

// One queued piece of input, as Input applies it at the start of a frame. Mouse buttons are
// keys (Mouse0..2).
struct KeyEvent {
    KeyCode key;
    bool down;
};
struct MouseMoveEvent {
    Vec2 pos;
};
struct ScrollEvent {
    Vec2 delta;
};
struct TextEvent {
    std::string text;
};
struct TouchEvent {
    int finger;
    TouchPhase phase;
    Vec2 pos;
};
struct PadAxisEvent {
    int pad;
    GamepadAxis axis;
    float value;
};
struct PadButtonEvent {
    int pad;
    int button;
    bool down;
};
using InputEvent =
    std::variant<KeyEvent, MouseMoveEvent, ScrollEvent, TextEvent, TouchEvent, PadAxisEvent, PadButtonEvent>;

}  // namespace engine
