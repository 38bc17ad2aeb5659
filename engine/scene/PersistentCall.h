#pragma once

#include <string>

#include "engine/scene/FieldTraits.h"
#include "engine/scene/Handle.h"

namespace engine {

class SceneObject;

// A designer-set call of a named operation (TypeBuilder::Method) of a component on another
// object of the same scene or template, as widget events carry them. In a file:
//   {"target": {"path": "Canvas/PauseMenu"}, "component": "Pause", "method": "OnPause"}
// Without "component" the first component of the target that has the method is called.
struct PersistentCall {
    Handle<SceneObject> target;
    std::string component;
    std::string method;

    // False, and nothing called, when the target is gone or carries no such method.
    bool Invoke() const;
};

namespace detail {
// Checks that the target carries the method; throws LoadError naming what is missing.
void CheckPersistentCall(const PersistentCall& call, const std::string& path);
}  // namespace detail

template <>
struct FieldTraits<PersistentCall> {
    static const FieldType& Type() {
        static const FieldType type(FieldKind::Call);
        return type;
    }
};

}  // namespace engine
