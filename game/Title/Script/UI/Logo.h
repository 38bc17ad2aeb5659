#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace engine {
class AudioSource;
}  // namespace engine

// The title logo answers a tap with its sound.
class Logo : public engine::Component {
    ENGINE_COMPONENT(Logo, engine::Component)
public:
    static void Describe(engine::TypeBuilder<Logo>& t);

    engine::Handle<engine::AudioSource> AC;

    void OnClick();
};
