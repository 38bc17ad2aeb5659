#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"

namespace engine {

// One live particle, in world units. Plain data kept in a buffer reserved up front.
struct Particle {
    Vec2 position;
    Vec2 velocity;
    float age = 0;
    float lifetime = 1;
    float size = 0.1f;
    float rotation = 0;  // degrees
    Color color{1, 1, 1, 1};
};

// Bursts of short-lived particles, simulated in the frame tick with scaled time (so a time scale
// of 0 freezes them). Emission leaves along the object's up direction, spread over spreadAngle
// degrees in total. The randomness is the system's own so effects never shift the game's sequence.
class ParticleSystem : public Component {
    ENGINE_COMPONENT(ParticleSystem, Component)
public:
    static void Describe(TypeBuilder<ParticleSystem>& t);

    Color startColor{1, 1, 1, 1};
    float startSize = 0.2f;   // world units
    float startLifetime = 1;  // seconds
    float startSpeed = 2;     // world units per second
    float spreadAngle = 360;  // degrees, centred on the object's up direction
    float gravity = 0;        // world units per second squared, downwards
    float endSizeFactor = 1;  // size at the end of life relative to the start
    bool fadeOut = true;      // alpha falls to 0 over the lifetime
    int burstCount = 10;      // emitted by Play()
    int maxParticles = 1000;
    bool looping = false;  // burst again every `duration` seconds after playing
    float duration = 1.f;
    bool playOnActivate = true;
    bool destroyWhenDone = false;        // destroys the object once a burst has played out
    const Material* material = nullptr;  // null: plain
    const Sprite* sprite = nullptr;      // null: a soft round dot
    std::string sortingLayerName = "Effects";
    int sortingOrder = 0;

    void OnCreate() override;
    void OnTick() override;

    // Emits one burst of burstCount particles.
    void Play();
    // Emits n particles now (fewer once maxParticles are alive).
    void Emit(int n);
    void Clear() { particles_.clear(); }
    void Simulate(float dt);

    bool isAlive() const { return !particles_.empty(); }
    bool isPlaying() const { return played_ && !particles_.empty(); }
    const std::vector<Particle>& particles() const { return particles_; }
    uint64_t creationOrder() const { return creationOrder_; }

private:
    std::vector<Particle> particles_;
    Random random_;
    bool played_ = false;
    float sinceBurst_ = 0.f;
    uint64_t creationOrder_ = 0;
};

}  // namespace engine
