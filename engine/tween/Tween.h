#pragma once

#include <cstdint>
#include <functional>

#include "engine/tween/Ease.h"

namespace engine {

class TweenManager;

enum class LoopType : uint8_t {
    Restart,  // every cycle runs from the start value to the end value
    Yoyo,     // cycles alternate forwards and backwards
};

// A reference to a tween in its world's manager, cheap to copy and store. Calls on a tween that
// has finished or been killed do nothing, so a kept handle never needs checking first (it must not
// outlive its world, though):
//   TweenMove(t, {1, 2, 0}, 0.5f).SetDelay(0.2f).SetEase(Ease::Linear).OnComplete([] { ... });
class Tween {
public:
    Tween() = default;  // refers to no tween: inactive

    // Waits this many seconds (of the tween's clock) before reading the start value. Only before
    // the tween has started; a negative delay counts as none.
    Tween SetDelay(float seconds) const;
    Tween SetEase(Ease ease) const;  // OutQuad unless set
    // Cycles to play: 0 or 1 plays once, any negative value loops until killed.
    Tween SetLoops(int loops, LoopType type = LoopType::Restart) const;
    // True: runs on unscaled time, so a time scale of 0 does not freeze it.
    Tween SetUpdate(bool unscaledTime) const;
    // Runs once when the tween ends by itself or by Kill(true); never for a killed tween.
    Tween OnComplete(std::function<void()> callback) const;

    // Stops the tween where it is, or with complete = true sets the end value and completes it.
    void Kill(bool complete = false) const;
    // Still running: neither finished, killed nor left without its target object.
    bool IsActive() const;

private:
    friend class TweenManager;
    Tween(TweenManager* manager, uint32_t index, uint32_t generation)
        : manager_(manager), index_(index), generation_(generation) {}

    TweenManager* manager_ = nullptr;
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};

}  // namespace engine
