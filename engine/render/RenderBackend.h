#pragma once

namespace engine {

class World;

// Draws a world; the SDL backend implements it, headless runs have none.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual void Render(World& world) = 0;
};

}  // namespace engine
