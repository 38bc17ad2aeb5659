/*
 * Stores component types by name and answers queries about them by walking base pointers. Adding a
 * type also lists it with each of its bases, so a query by base type needs no search.
 */
#include "engine/scene/TypeRegistry.h"

#include <stdexcept>

#include "engine/scene/Component.h"

namespace engine {

bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base_)
        if (t == &other) return true;
    return false;
}

const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
    // Starts at the most derived type, so its field hides a base field of the same name.
    for (const TypeInfo* t = this; t; t = t->base_)
        for (const FieldInfo& f : t->fields_)
            if (f.name == fieldName) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view methodName) const {
    for (const TypeInfo* t = this; t; t = t->base_)
        for (const MethodInfo& m : t->methods_)
            if (m.name == methodName) return &m;
    return nullptr;
}

std::unique_ptr<Component> TypeInfo::Create() const {
    return factory_ ? factory_() : nullptr;
}

TypeRegistry& TypeRegistry::Instance() {
    // Built on first use, so registration during static initialization finds it ready.
    static TypeRegistry registry;
    return registry;
}

const TypeInfo* TypeRegistry::Find(std::string_view typeName) const {
    auto it = types_.find(typeName);
    return it == types_.end() ? nullptr : it->second.get();
}

TypeInfo& TypeRegistry::Add(const std::string& typeName, const TypeInfo* base) {
    if (types_.count(typeName)) throw std::logic_error("component type registered twice: " + typeName);
    // The id is the count before insertion: 0 for the first type, then 1, without gaps.
    auto info = std::make_unique<TypeInfo>(typeName, base, static_cast<uint32_t>(types_.size()));
    TypeInfo& ref = *info;
    types_.emplace(typeName, std::move(info));
    // The base must be registered already, as its list is extended here too.
    for (const TypeInfo* t = &ref; t; t = t->base_) const_cast<TypeInfo*>(t)->selfAndDerived_.push_back(&ref);
    return ref;
}

}  // namespace engine
