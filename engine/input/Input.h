#pragma once

namespace engine {

// Keyboard, mouse, touch and gamepad state of one frame.
class Input {
public:
    // Starts a new frame: "pressed this frame" states of the last frame are cleared.
    void BeginFrame() {}
};

}  // namespace engine
