#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "engine/core/Math.h"
#include "engine/input/Gamepad.h"
#include "engine/input/KeyCode.h"
#include "engine/input/ScriptParseError.h"
#include "engine/input/Touch.h"

namespace engine {

class Input;

// Key actions take any key code: Mouse0..2 are the mouse buttons and JoystickButtonN is button
// N of pad 0.
struct KeyAction {
    KeyCode key;
    bool down;
};
struct TapAction {  // down and up within one frame
    KeyCode key;
};
struct HoldAction {  // held for `frames` frames (at least 1), released on the frame after
    KeyCode key;
    uint64_t frames;
};
struct MouseMoveAction {
    Vec2 position;
};
struct ScrollAction {
    Vec2 delta;
};
struct TextAction {
    std::string text;
};
struct PadAxisAction {
    int pad;
    GamepadAxis axis;
    float value;
};
struct PadButtonAction {
    int pad;
    int button;
    bool down;
};
struct TouchAction {
    int finger;
    TouchPhase phase;
    Vec2 position;
};
using ScriptAction = std::variant<KeyAction, TapAction, HoldAction, MouseMoveAction, ScrollAction, TextAction,
                                  PadAxisAction, PadButtonAction, TouchAction>;

// A timeline of input for headless runs and tests. Actions are due at a frame number (1 is the
// first frame) or at an unscaled time in seconds, and are queued into the Input at the start of
// the first frame that reaches them; actions due together run in the order they were added,
// frame-numbered ones first. Pad actions connect headless pads up to that index if needed.
//
// Text form, one action a line; blank lines and lines starting with '#' are skipped:
//   <when> <action>         <when> is seconds ("0.5") or a frame ("f12")
//   down <Key> | up <Key> | tap <Key> | hold <Key> <frames>
//   mouse <x> <y>           scroll <dx> <dy>            text <the rest of the line>
//   axis <pad> <LeftX|LeftY|RightX|RightY|LeftTrigger|RightTrigger> <value>
//   pad <pad> <button 0..19> <down|up>
//   touch <finger> <Began|Moved|Stationary|Ended|Canceled> <x> <y>
// e.g. "0.5 down J", "1.0 up J", "2.0 mouse 640 360", "f3 hold Space 10".
class ScriptedInput {
public:
    static constexpr int kMaxPads = 8;

    ScriptedInput& AtFrame(uint64_t frame, ScriptAction action);
    ScriptedInput& AtTime(double seconds, ScriptAction action);

    // Throw ScriptParseError naming the source, the line and the fault.
    static ScriptedInput Parse(std::string_view text, std::string sourceName = "input script");
    static ScriptedInput ParseFile(const std::string& path);

    // Queues every action due by this frame or time. Input::BeginFrame calls it for an attached
    // script; call it yourself to drive an Input by hand.
    void Feed(Input& input, uint64_t frame, double time);
    bool finished() const { return byFrame_.empty() && byTime_.empty(); }
    size_t pending() const { return byFrame_.size() + byTime_.size(); }

private:
    void Run(Input& input, const ScriptAction& action, uint64_t frame);

    std::multimap<uint64_t, ScriptAction> byFrame_;
    std::multimap<double, ScriptAction> byTime_;
};

}  // namespace engine
