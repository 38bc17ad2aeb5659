#pragma once

namespace engine {

class World;

// The collision pass of a world: box triggers, a broad phase of our own, contact delivery.
class Physics2D {
public:
    explicit Physics2D(World& world) : world_(world) {}
    // One pass after the frame's movement; begun overlaps are delivered after the pass.
    void Step() {}

private:
    [[maybe_unused]] World& world_;
};

}  // namespace engine
