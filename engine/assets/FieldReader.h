#pragma once

#include <nlohmann/json_fwd.hpp>

#include "engine/assets/LoadContext.h"
#include "engine/scene/FieldTraits.h"

namespace engine {

class Component;
struct FieldInfo;

// Writes a template value into a field of the given type. A value of the wrong shape throws
// LoadError with the reason (the caller adds the file and the place); object references are
// resolved through ctx.Defer.
void ReadField(const FieldType& type, void* field, const nlohmann::json& value, LoadContext& ctx);

// The designer field `info` of `component`.
void ReadField(const FieldInfo& info, Component& component, const nlohmann::json& value, LoadContext& ctx);

// A plain value (a vector, a colour) outside any field.
template <class F>
void ReadValue(F& out, const nlohmann::json& value, LoadContext& ctx) {
    ReadField(FieldTraits<F>::Type(), &out, value, ctx);
}

}  // namespace engine
