#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/SlotPool.h"
#include "engine/scene/ObjectId.h"
#include "engine/scene/WorldSystem.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace engine {

class SpriteRenderer;
class Transform;
class World;

// Runs the tweens of a world, once a frame after routines, in creation order. Every tween is owned
// by a scene object and dies silently with it. Slots are pooled and reused, and a slot freed in a
// frame is reused only after that frame's update, so tweens started from OnComplete are safe.
//
// Game code normally goes through the shortcuts (TweenMove, TweenColor, ...) and Tweens::To.
class TweenManager : public WorldSystem {
public:
    // Up to four channels: a float uses x, a Vec3 x..z, a Color x..w as r, g, b, a.
    struct Value {
        float x = 0, y = 0, z = 0, w = 0;
    };

    explicit TweenManager(World& world);
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;
    ~TweenManager();

    // A negative or non-finite duration counts as 0: the tween jumps to its end on its first
    // update (after any delay), ignoring loops.
    Tween Position(Transform& target, Vec3 to, float duration, bool local, bool snapping);
    Tween Scale(Transform& target, Vec3 to, float duration);
    Tween SpriteColor(SpriteRenderer& target, Color to, float duration);
    Tween SpriteAlpha(SpriteRenderer& target, float alpha, float duration);
    Tween MaterialColor(SpriteRenderer& target, Color to, float duration);
    // Shakes the local position around where it is when the tween starts and returns there.
    Tween Shake(Transform& target, float duration, Vec3 strength, int vibrato, float randomness,
                bool snapping, bool fadeOut);
    // Inactive handle if the owner is not alive or an accessor is missing.
    Tween Custom(ObjectId owner, std::function<Value()> getter, std::function<void(const Value&)> setter,
                 Value to, float duration);

    // Kill every tween of a target (a Transform or SpriteRenderer) or of an owner object; the
    // number killed.
    int KillTarget(const void* target, bool complete = false);
    int KillOwner(ObjectId owner, bool complete = false);
    int KillAll(bool complete = false);

    void Update(float scaledDt);

    size_t activeCount() const;
    // Slots allocated so far, live or free; stays flat while tweens come and go.
    size_t poolSize() const { return slots_.slotCount(); }

private:
    void OnAfterRoutines(World& world) override;

    friend class Tween;

    enum class Kind : uint8_t {
        Position,
        LocalPosition,
        Scale,
        SpriteColor,
        SpriteAlpha,
        MaterialColor,
        Shake,
        Custom
    };
    struct Slot {
        SlotId id;  // of the tween in it now or last
        Kind kind = Kind::Custom;
        Ease ease = Ease::OutQuad;
        LoopType loopType = LoopType::Restart;
        bool unscaled = false;
        bool started = false;
        bool snapping = false;
        bool fadeOut = false;
        int loops = 1;  // -1: endless
        int vibrato = 0;
        float randomness = 0;
        float duration = 0;
        double delayLeft = 0;
        double elapsed = 0;
        ObjectId owner;
        void* target = nullptr;  // Transform or SpriteRenderer, by kind; null for custom tweens
        Value from;
        Value to;                // end value; the shake strength for shakes
        std::vector<Vec3> path;  // shake offsets, starting and ending at zero
        std::function<Value()> getter;
        std::function<void(const Value&)> setter;
        std::function<void()> onComplete;
    };

    Tween Create(Kind kind, ObjectId owner, void* target, Value to, float duration);
    Slot* Find(const Tween& handle);
    bool IsLive(const Slot& s) const { return slots_.IsLive(s.id.index); }
    bool IsActive(const Tween& handle) const;
    void Kill(const Tween& handle, bool complete);

    void Advance(Slot& s, double dt);
    void Begin(Slot& s);
    void BuildShakePath(Slot& s);
    bool ReachedEnd(const Slot& s) const;
    Value ValueAt(const Slot& s) const;
    Value FinalValue(const Slot& s) const;
    Value Read(Slot& s);
    void Write(Slot& s, const Value& v, bool snap);
    void Finish(Slot& s);
    void Retire(Slot& s);
    void Compact();

    World& world_;
    // Stable: slots keep their address while callbacks add tweens. A retired tween's slot is
    // recycled only after the update pass.
    SlotPool<Slot, 32, SlotStorage::Stable> slots_;
    std::vector<uint32_t> order_;  // slots in creation order: live ones, and retired ones until the pass ends
    bool updating_ = false;
};

}  // namespace engine
