/*
 * Reads the current event system's selection, giving an empty name when either the system or the
 * selection is missing.
 */
#include "Title/Script/UI/SelectedName.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/EventSystem.h"

namespace title {

std::string SelectedName() {
    engine::EventSystem* events = engine::EventSystem::current();
    if (!events) return {};
    engine::SceneObject* selected = events->currentSelectedObject();
    return selected ? selected->name() : std::string();
}

}  // namespace title
