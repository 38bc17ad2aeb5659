#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ClassState.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

namespace engine {

namespace {
uint64_t g_nextSystem = 1;
// Each system's seed follows from how many came before, so two runs in one process (tests, a
// replay after a recording) start the count afresh like a new process does.
const bool kCountResets = ClassState::Register([] { g_nextSystem = 1; });
}  // namespace

void ParticleSystem::Describe(TypeBuilder<ParticleSystem>& t) {
    t.Field("startColor", &ParticleSystem::startColor)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("spreadAngle", &ParticleSystem::spreadAngle)
        .Field("gravity", &ParticleSystem::gravity)
        .Field("endSizeFactor", &ParticleSystem::endSizeFactor)
        .Field("fadeOut", &ParticleSystem::fadeOut)
        .Field("burstCount", &ParticleSystem::burstCount)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Field("playOnActivate", &ParticleSystem::playOnActivate)
        .Field("looping", &ParticleSystem::looping)
        .Field("duration", &ParticleSystem::duration)
        .Field("destroyWhenDone", &ParticleSystem::destroyWhenDone)
        .Field("material", &ParticleSystem::material)
        .Field("sprite", &ParticleSystem::sprite)
        .Field("sortingLayerName", &ParticleSystem::sortingLayerName)
        .Field("sortingOrder", &ParticleSystem::sortingOrder)
        .Method("Play", &ParticleSystem::Play);
}

void ParticleSystem::OnCreate() {
    creationOrder_ = g_nextSystem;
    random_.Seed(0x9A271C1E5ULL + g_nextSystem++);
}

void ParticleSystem::Play() {
    played_ = true;
    Emit(burstCount);
}

void ParticleSystem::Emit(int n) {
    int cap = std::max(0, maxParticles);
    if (particles_.capacity() < static_cast<size_t>(cap)) particles_.reserve(static_cast<size_t>(cap));
    played_ = true;
    Vec3 origin = transform().position();
    float baseAngle = transform().eulerAngles().z + 90.f;  // the object's up direction
    for (int i = 0; i < n && particles_.size() < static_cast<size_t>(cap); ++i) {
        float a = (baseAngle + random_.Range(-0.5f, 0.5f) * spreadAngle) * kDeg2Rad;
        float speed = startSpeed * random_.Range(0.5f, 1.f);
        Particle p;
        p.position = {origin.x, origin.y};
        p.velocity = {std::cos(a) * speed, std::sin(a) * speed};
        p.lifetime = std::max(1e-3f, startLifetime * random_.Range(0.7f, 1.f));
        p.size = startSize;
        p.rotation = random_.Range(0.f, 360.f);
        p.color = startColor;
        particles_.push_back(p);
    }
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // Particles of one system need no order: swap the last one in.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        p.velocity.y -= gravity * dt;
        p.position += p.velocity * dt;
        float t = p.age / p.lifetime;
        p.size = startSize * math::LerpUnclamped(1.f, endSizeFactor, t);
        p.color.a = fadeOut ? startColor.a * (1.f - t) : startColor.a;
        ++i;
    }
}

void ParticleSystem::OnTick() {
    // Played on the first tick rather than in OnCreate: a spawner sets the fields after creation.
    if (playOnActivate && !played_) Play();
    float dt = World::Current().clock().deltaTime;
    // A looping system bursts again every `duration` scaled seconds.
    if (looping && played_ && duration > 0.f) {
        sinceBurst_ += dt;
        while (sinceBurst_ >= duration) {
            sinceBurst_ -= duration;
            Emit(burstCount);
        }
    }
    Simulate(dt);
    if (destroyWhenDone && !looping && played_ && particles_.empty() && !sceneObject().destroying())
        World::Current().Destroy(sceneObject());
}

}  // namespace engine
