#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

class Component;
struct FieldType;

// One designer field of a component type: its name in files, what it holds, and where it lives
// in a component of the type.
struct FieldInfo {
    std::string name;
    const FieldType* type;
    std::function<void*(Component&)> address;
};

// An operation that can be called by name after a delay.
struct MethodInfo {
    std::string name;
    std::function<void(Component&)> call;
};

// What the engine knows of a component class: its name for the loader, its base for queries
// that include subclasses, a factory, designer fields and named operations.
class TypeInfo {
public:
    TypeInfo(std::string name, const TypeInfo* base, uint32_t id)
        : name_(std::move(name)), base_(base), id_(id) {}

    const std::string& name() const { return name_; }
    const TypeInfo* base() const { return base_; }
    uint32_t id() const { return id_; }
    bool IsA(const TypeInfo& other) const;

    // This type and every registered type derived from it, for queries by base type.
    const std::vector<const TypeInfo*>& selfAndDerived() const { return selfAndDerived_; }
    const std::vector<FieldInfo>& fields() const { return fields_; }
    const FieldInfo* FindField(std::string_view name) const;  // searches base types too
    const MethodInfo* FindMethod(std::string_view name) const;
    std::unique_ptr<Component> Create() const;
    // Whether the memory of a destroyed instance may hold a new one: default-constructible, made
    // by the allocation all components share, at its default alignment.
    bool reusable() const { return constructAt_ != nullptr; }
    // A new instance in `memory` (the memory of a destroyed instance of exactly this type).
    Component* ConstructAt(void* memory) const { return constructAt_(memory); }
    // Whether instances need the per-frame tick and immediate-mode GUI calls. A component whose
    // C++ type differs from the registered one (an unregistered subclass) always gets them.
    bool ticks() const { return overridesTick_; }
    bool drawsGui() const { return overridesGui_; }
    std::type_index cppType() const { return cppType_; }
    std::size_t instanceSize() const { return instanceSize_; }  // sizeof the C++ type

private:
    friend class TypeRegistry;
    template <class T>
    friend class TypeBuilder;
    std::string name_;
    const TypeInfo* base_;
    uint32_t id_;
    std::function<std::unique_ptr<Component>()> factory_;
    Component* (*constructAt_)(void*) = nullptr;
    std::vector<FieldInfo> fields_;
    std::vector<MethodInfo> methods_;
    std::vector<const TypeInfo*> selfAndDerived_;
    bool overridesTick_ = true;
    bool overridesGui_ = true;
    std::type_index cppType_ = typeid(void);
    std::size_t instanceSize_ = 0;
};

}  // namespace engine
