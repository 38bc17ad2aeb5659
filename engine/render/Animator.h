#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"

namespace engine {

// Boolean parameters by name, and an optional flip-book: `frames` loop while the parameter
// `altParameter` is false, `altFrames` while it is true. Frames go to the object's SpriteRenderer.
class Animator : public Component {
    ENGINE_COMPONENT(Animator, Component)
public:
    static void Describe(TypeBuilder<Animator>& t);

    std::vector<const Sprite*> frames;
    std::string altParameter;
    std::vector<const Sprite*> altFrames;
    float frameRate = 8;  // frames per second of scaled time

    void SetBool(std::string_view name, bool value);
    // False for a parameter never set.
    bool GetBool(std::string_view name) const;

    void OnTick() override;
    // The frame shown now, or null when the clip in use has none.
    const Sprite* currentFrame() const;

private:
    struct StringHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, bool, StringHash, std::equal_to<>> bools_;
    bool showingAlt_ = false;
    float clipTime_ = 0;
};

}  // namespace engine
