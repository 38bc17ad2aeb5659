#pragma once

namespace engine {

class World;

class TweenManager {
public:
    explicit TweenManager(World& world) : world_(world) {}
    void Update(float /*scaledDt*/) {}

private:
    [[maybe_unused]] World& world_;
};

}  // namespace engine
