/*
 * Builds the runtime description of a component class from what the compiler knows about it. The
 * first call of the StaticType that the macro declares runs Register, which registers the base
 * first, adds the type by name, fills in its traits and factories and finally lets Describe add
 * fields and methods through TypeBuilder. Find does not know a type until its Register has run.
 */
#pragma once

#include <map>
#include <new>
#include <string>
#include <type_traits>

#include "engine/scene/FieldTraits.h"
#include "engine/scene/TypeInfo.h"

namespace engine {

// Process-wide registry of component types by name, used by the template loader.
class TypeRegistry {
public:
    static TypeRegistry& Instance();
    const TypeInfo* Find(std::string_view name) const;
    size_t size() const { return types_.size(); }

    template <class T, class Base>
    static TypeInfo& Register(const char* name);

private:
    TypeInfo& Add(const std::string& name, const TypeInfo* base);
    // The transparent comparator lets Find search by string_view without building a string. IsA
    // compares addresses, so a TypeInfo must stay where it is.
    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> types_;
};

// Passed to a component's `Describe` to list its designer fields and named operations.
template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class F>
    TypeBuilder& Field(std::string name, F T::*member) {
        // The cast is unchecked: the component passed in must be a T or derived from it.
        info_.fields_.push_back({std::move(name), &FieldTraits<F>::Type(),
                                 [member](Component& c) -> void* { return &(static_cast<T&>(c).*member); }});
        return *this;
    }
    TypeBuilder& Method(std::string name, void (T::*fn)()) {
        info_.methods_.push_back({std::move(name), [fn](Component& c) { (static_cast<T&>(c).*fn)(); }});
        return *this;
    }

private:
    TypeInfo& info_;
};

// An inherited Describe that takes the base's builder does not match, so base fields are not
// listed again; FindField reaches them through the base type.
template <class T>
concept Describable = requires(TypeBuilder<T>& b) {
    T::Describe(b);
};

template <class T, class Base>
TypeInfo& TypeRegistry::Register(const char* name) {
    const TypeInfo* base = nullptr;
    // Calling the base's StaticType registers it before T. The root class passes itself as Base
    // and is skipped, or it would re-enter its own static initialization.
    if constexpr (!std::is_same_v<T, Base>) base = &Base::StaticType();
    TypeInfo& info = Instance().Add(name, base);
    info.cppType_ = typeid(T);
    info.instanceSize_ = sizeof(T);
    if constexpr (!std::is_same_v<T, Base>) {
        // A member pointer has the type of the class that declares the function, so this is true
        // if T or a base between it and Component overrides OnTick.
        info.overridesTick_ = !std::is_same_v<decltype(&T::OnTick), void (Component::*)()>;
        info.overridesGui_ = !std::is_same_v<decltype(&T::OnImmediateGui), void (Component::*)()>;
    } else {
        info.overridesTick_ = info.overridesGui_ = false;
    }
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
        info.factory_ = [] { return std::unique_ptr<Component>(new T()); };
        // A class with an allocation of its own, rather than the one all components share.
        using Allocation = void* (*)(std::size_t);
        // Compares the operator new found through T with the one found through Component. A class
        // with no overload of this signature counts as having its own.
        constexpr bool ownAllocation = [] {
            if constexpr (requires { static_cast<Allocation>(&T::operator new); })
                return static_cast<Allocation>(&T::operator new) !=
                       static_cast<Allocation>(&T::Component::operator new);
            else
                return true;
        }();
        // For other types constructAt_ stays null, which makes reusable() false.
        if constexpr (!ownAllocation && alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__) {
            info.constructAt_ = [](void* memory) -> Component* {
                try {
                    // The global form is needed because an operator new in the class hides
                    // placement new.
                    return ::new (memory) T();
                } catch (...) {
                    // Placement new frees nothing when the constructor throws, so the memory is
                    // given back here.
                    T::operator delete(memory, sizeof(T));
                    throw;
                }
            };
        }
    }
    if constexpr (Describable<T>) {
        TypeBuilder<T> builder(info);
        T::Describe(builder);
    }
    return info;
}

}  // namespace engine

// Declares the type identity of a component class. Base is its direct component base class.
#define ENGINE_COMPONENT(T, Base)                                                              \
public:                                                                                        \
    using Super = Base;                                                                        \
    static const ::engine::TypeInfo& StaticType() {                                            \
        static const ::engine::TypeInfo& info = ::engine::TypeRegistry::Register<T, Base>(#T); \
        return info;                                                                           \
    }                                                                                          \
    const ::engine::TypeInfo& Type() const override {                                          \
        return StaticType();                                                                   \
    }                                                                                          \
                                                                                               \
private:
