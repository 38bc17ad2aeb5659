#pragma once

namespace engine {

// One key or button across frames. A press and a release inside one frame leave both
// `pressed` and `released` set, so neither edge is lost to a short tap.
struct ButtonState {
    bool held = false;
    bool pressed = false;   // went down this frame
    bool released = false;  // went up this frame

    void Press() {
        if (held) return;  // auto-repeat is not a new press
        held = true;
        pressed = true;
    }
    void Release() {
        if (!held) return;
        held = false;
        released = true;
    }
    void NewFrame() { pressed = released = false; }
    void Reset() { held = pressed = released = false; }
};

}  // namespace engine
