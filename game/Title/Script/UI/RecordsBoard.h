#pragma once

#include <string>

#include "Script/PersonalRecords.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace engine {
class Text;
}  // namespace engine

// The title screen's board of personal records, read from the data folder when it appears.
class RecordsBoard : public engine::Component {
    ENGINE_COMPONENT(RecordsBoard, engine::Component)
public:
    static void Describe(engine::TypeBuilder<RecordsBoard>& t);

    engine::Handle<engine::Text> BoardText;

    void OnActivate() override;
    static std::string Compose(const PersonalRecords::Table& records);
};
