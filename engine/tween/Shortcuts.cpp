/*
 * Starts and kills tweens on common targets through the tween manager of the target's own world,
 * which need not be the current one. The returned handle belongs to that world. A new tween writes
 * nothing at the call itself; its values are written later, when the manager updates.
 */
#include "engine/tween/Shortcuts.h"

#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenManager.h"

namespace engine {

namespace {
TweenManager& TweensOf(const SceneObject& g) {
    return g.world().tweens();
}
}  // namespace

Tween TweenMove(Transform& target, Vec3 to, float duration, bool snapping) {
    // The false picks world space; TweenLocalMove differs just in passing true.
    return TweensOf(target.sceneObject()).Position(target, to, duration, false, snapping);
}

Tween TweenLocalMove(Transform& target, Vec3 to, float duration, bool snapping) {
    return TweensOf(target.sceneObject()).Position(target, to, duration, true, snapping);
}

Tween TweenScale(Transform& target, Vec3 to, float duration) {
    return TweensOf(target.sceneObject()).Scale(target, to, duration);
}

Tween TweenScale(Transform& target, float to, float duration) {
    return TweenScale(target, Vec3{to, to, to}, duration);
}

Tween TweenColor(SpriteRenderer& target, Color to, float duration) {
    return TweensOf(target.sceneObject()).SpriteColor(target, to, duration);
}

Tween TweenFade(SpriteRenderer& target, float alpha, float duration) {
    return TweensOf(target.sceneObject()).SpriteAlpha(target, alpha, duration);
}

Tween TweenMaterialColor(SpriteRenderer& target, Color to, float duration) {
    return TweensOf(target.sceneObject()).MaterialColor(target, to, duration);
}

Tween TweenShake(Transform& target, float duration, float strength, int vibrato, float randomness,
                 bool snapping, bool fadeOut) {
    // A single strength shakes x and y alike and leaves z at 0.
    return TweenShake(target, duration, Vec3{strength, strength, 0.f}, vibrato, randomness, snapping,
                      fadeOut);
}

Tween TweenShake(Transform& target, float duration, Vec3 strength, int vibrato, float randomness,
                 bool snapping, bool fadeOut) {
    return TweensOf(target.sceneObject())
        .Shake(target, duration, strength, vibrato, randomness, snapping, fadeOut);
}

int KillTweens(Transform& target, bool complete) {
    // Matches by address against the pointer stored at creation, so the argument must be the very
    // component the tween was started on.
    return TweensOf(target.sceneObject()).KillTarget(&target, complete);
}

int KillTweens(SpriteRenderer& target, bool complete) {
    return TweensOf(target.sceneObject()).KillTarget(&target, complete);
}

int KillTweensOf(SceneObject& owner, bool complete) {
    // Matches by owner id instead of address, which is how custom tweens are reached: they store
    // no target pointer.
    return TweensOf(owner).KillOwner(owner.id(), complete);
}

}  // namespace engine
