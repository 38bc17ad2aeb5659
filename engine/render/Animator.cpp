/*
 * Stores named booleans and plays one of two looping sprite clips. Each tick picks the clip from
 * altParameter, restarts or advances the clip time, and hands the resulting frame to the
 * SpriteRenderer on the same object. Changing a boolean therefore shows on the next tick.
 */
#include "engine/render/Animator.h"

#include <cmath>

#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

namespace engine {

void Animator::Describe(TypeBuilder<Animator>& t) {
    t.Field("frames", &Animator::frames)
        .Field("altParameter", &Animator::altParameter)
        .Field("altFrames", &Animator::altFrames)
        .Field("frameRate", &Animator::frameRate);
}

void Animator::SetBool(std::string_view name, bool value) {
    // The map's transparent hash allows lookup by string_view; a std::string is built only for a
    // new name.
    auto it = bools_.find(name);
    if (it == bools_.end())
        bools_.emplace(std::string(name), value);
    else
        it->second = value;
}

bool Animator::GetBool(std::string_view name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

const Sprite* Animator::currentFrame() const {
    const auto& clip = showingAlt_ ? altFrames : frames;
    if (clip.empty()) return nullptr;
    // At 8 frames per second, 1.3 s gives index 10, which a four-frame clip wraps to frame 2.
    auto index = static_cast<size_t>(std::floor(clipTime_ * frameRate));
    return clip[index % clip.size()];
}

void Animator::OnTick() {
    bool alt = !altParameter.empty() && GetBool(altParameter);
    if (alt != showingAlt_) {
        // A new clip starts from its first frame.
        showingAlt_ = alt;
        clipTime_ = 0;
    } else {
        clipTime_ += World::Current().clock().deltaTime;
    }
    const Sprite* frame = currentFrame();
    // An empty clip leaves the renderer's sprite as it was.
    if (!frame) return;
    if (auto* sr = GetComponent<SpriteRenderer>()) sr->sprite = frame;
}

}  // namespace engine
