#include "engine/tween/Shortcuts.h"

#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenManager.h"

namespace engine {

namespace {
TweenManager& TweensOf(const GameObject& g) {
    return g.world().tweens();
}
}  // namespace

Tween DOMove(Transform& target, Vec3 to, float duration, bool snapping) {
    return TweensOf(target.gameObject()).Position(target, to, duration, false, snapping);
}

Tween DOLocalMove(Transform& target, Vec3 to, float duration, bool snapping) {
    return TweensOf(target.gameObject()).Position(target, to, duration, true, snapping);
}

Tween DOScale(Transform& target, Vec3 to, float duration) {
    return TweensOf(target.gameObject()).Scale(target, to, duration);
}

Tween DOScale(Transform& target, float to, float duration) {
    return DOScale(target, Vec3{to, to, to}, duration);
}

Tween DOColor(SpriteRenderer& target, Color to, float duration) {
    return TweensOf(target.gameObject()).SpriteColor(target, to, duration);
}

Tween DOFade(SpriteRenderer& target, float alpha, float duration) {
    return TweensOf(target.gameObject()).SpriteAlpha(target, alpha, duration);
}

Tween DOMaterialColor(SpriteRenderer& target, Color to, float duration) {
    return TweensOf(target.gameObject()).MaterialColor(target, to, duration);
}

Tween DOShakePosition(Transform& target, float duration, float strength, int vibrato, float randomness,
                      bool snapping, bool fadeOut) {
    return DOShakePosition(target, duration, Vec3{strength, strength, 0.f}, vibrato, randomness, snapping,
                           fadeOut);
}

Tween DOShakePosition(Transform& target, float duration, Vec3 strength, int vibrato, float randomness,
                      bool snapping, bool fadeOut) {
    return TweensOf(target.gameObject())
        .Shake(target, duration, strength, vibrato, randomness, snapping, fadeOut);
}

int DOKill(Transform& target, bool complete) {
    return TweensOf(target.gameObject()).KillTarget(&target, complete);
}

int DOKill(SpriteRenderer& target, bool complete) {
    return TweensOf(target.gameObject()).KillTarget(&target, complete);
}

int KillTweensOf(GameObject& owner, bool complete) {
    return TweensOf(owner).KillOwner(owner.id(), complete);
}

}  // namespace engine
