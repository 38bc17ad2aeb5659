/*
 * Adapts a typed getter and setter to the tween manager's four-float Value and starts the tween in
 * the owner's world. On the way in the getter's result is packed into x, y, z and w, and on the
 * way out the same components are unpacked for the setter. The owner's id goes with each tween,
 * which ties it to that object.
 */
#include "engine/tween/Tweens.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenManager.h"

namespace engine {

using Value = TweenManager::Value;

Tween Tweens::To(SceneObject& owner, std::function<float()> getter, std::function<void(float)> setter,
                 float end, float duration) {
    // Calling an empty std::function throws, so a missing one is refused here, before any tween
    // exists.
    if (!getter || !setter) return {};
    return owner.world().tweens().Custom(
        owner.id(),
        [get = std::move(getter)] {
            // Unused components are 0 at both ends, so they stay still.
            return Value{get(), 0.f, 0.f, 0.f};
        },
        [set = std::move(setter)](const Value& v) { set(v.x); }, {end, 0.f, 0.f, 0.f}, duration);
}

Tween Tweens::To(SceneObject& owner, std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 end,
                 float duration) {
    if (!getter || !setter) return {};
    return owner.world().tweens().Custom(
        owner.id(),
        [get = std::move(getter)] {
            const Vec3 v = get();
            return Value{v.x, v.y, v.z, 0.f};
        },
        [set = std::move(setter)](const Value& v) {
            set(Vec3{v.x, v.y, v.z});
        },
        {end.x, end.y, end.z, 0.f}, duration);
}

Tween Tweens::To(SceneObject& owner, std::function<Color()> getter, std::function<void(Color)> setter,
                 Color end, float duration) {
    if (!getter || !setter) return {};
    return owner.world().tweens().Custom(
        owner.id(),
        [get = std::move(getter)] {
            const Color c = get();
            return Value{c.r, c.g, c.b, c.a};
        },
        [set = std::move(setter)](const Value& v) {
            set(Color{v.x, v.y, v.z, v.w});
        },
        {end.r, end.g, end.b, end.a}, duration);
}

int Tweens::KillAll(bool complete) {
    return World::Current().tweens().KillAll(complete);
}

}  // namespace engine
