#pragma once

#include <cstddef>

namespace engine {

class World;

// A part of a world that a module above the scene adds: the collision pass, tweens, input, audio,
// the platform model, the drawing hook. A world makes each on first use (World::System<T>) and
// destroys them after its objects, last made first. The frame loop calls every system at each of
// its phases, in the order the systems were made (see World::Step).
class WorldSystem {
public:
    virtual ~WorldSystem() = default;

    virtual void OnFrameStart(World&) {}     // before the frame's activations
    virtual void OnCollisionPass(World&) {}  // between the two activation passes
    virtual void OnAfterRoutines(World&) {}  // after frame ticks, routines and delayed calls
    virtual void OnDraw(World&) {}           // once everything has moved
};

namespace detail {
// A number per system type, for the world's lookup table.
size_t NewSystemSlot();
template <class T>
size_t SystemSlot() {
    static const size_t slot = NewSystemSlot();
    return slot;
}
}  // namespace detail

}  // namespace engine
