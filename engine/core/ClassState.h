#pragma once

namespace engine {

// Class-wide state (static members) outlives worlds and scene loads by design. Every class that
// keeps some registers how to put it back to its starting values, so a test or a fresh run
// resets all of it with one call instead of a hand-kept list per fixture.
class ClassState {
public:
    using Reset = void (*)();
    // Returns true so that a registration can initialise a namespace-scope constant.
    static bool Register(Reset reset);
    // Runs every registered reset, in registration order.
    static void ResetAll();
};

}  // namespace engine
