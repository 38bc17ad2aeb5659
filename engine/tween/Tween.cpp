/*
 * Resolves a handle to its slot through index and generation on each call, so a default-made or
 * stale handle falls through to a no-op. Setters change the slot in place and return a copy of the
 * same handle for chaining.
 */
#include "engine/tween/Tween.h"

#include "engine/tween/TweenManager.h"

namespace engine {

Tween Tween::SetDelay(float seconds) const {
    if (TweenManager::Slot* s = manager_ ? manager_->Find(*this) : nullptr; s && !s->started)
        s->delayLeft = seconds > 0.f ? seconds : 0.0;
    return *this;
}

Tween Tween::SetEase(Ease ease) const {
    if (TweenManager::Slot* s = manager_ ? manager_->Find(*this) : nullptr) s->ease = ease;
    return *this;
}

Tween Tween::SetLoops(int loops, LoopType type) const {
    if (TweenManager::Slot* s = manager_ ? manager_->Find(*this) : nullptr) {
        // Stored as -1 for endless or as at least 1, the two forms the manager tests for.
        s->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
        s->loopType = type;
    }
    return *this;
}

Tween Tween::SetUpdate(bool unscaledTime) const {
    if (TweenManager::Slot* s = manager_ ? manager_->Find(*this) : nullptr) s->unscaled = unscaledTime;
    return *this;
}

Tween Tween::OnComplete(std::function<void()> callback) const {
    // Replaces an earlier callback; a tween holds one.
    if (TweenManager::Slot* s = manager_ ? manager_->Find(*this) : nullptr)
        s->onComplete = std::move(callback);
    return *this;
}

void Tween::Kill(bool complete) const {
    if (manager_) manager_->Kill(*this, complete);
}

bool Tween::IsActive() const {
    return manager_ && manager_->IsActive(*this);
}

}  // namespace engine
