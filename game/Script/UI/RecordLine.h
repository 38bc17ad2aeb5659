#pragma once

#include "Script/PersonalRecords.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace engine {
class Text;
}  // namespace engine

// The game-over panel's line under its texts that tells the player a personal record fell.
class RecordLine : public engine::Component {
    ENGINE_COMPONENT(RecordLine, engine::Component)
public:
    static void Describe(engine::TypeBuilder<RecordLine>& t);

    engine::Handle<engine::Text> LineText;

    // Empty when nothing was broken, so an old message never lingers after a revive.
    void Show(PersonalRecords::Broken broken);
    static std::string Compose(PersonalRecords::Broken broken);
};
