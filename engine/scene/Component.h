#pragma once

#include <cstddef>
#include <new>
#include <string_view>
#include <vector>

#include "engine/scene/Handle.h"
#include "engine/scene/ObjectMemory.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

class Collider2D;
class SceneObject;
class Routine;
class Transform;
struct RoutineId;

// Behaviour attached to a scene object. The world calls OnCreate on creation (or on first
// activation of an inactive object), OnActivate once before the first frame tick, OnTick every
// frame while enabled and active, OnContact when a collider of the object begins touching
// another, OnImmediateGui in the immediate-mode pass, OnDestroyed at the end of the frame of
// destruction.
class Component {
public:
    static const TypeInfo& StaticType() {
        static const TypeInfo& info = TypeRegistry::Register<Component, Component>("Component");
        return info;
    }
    virtual const TypeInfo& Type() const { return StaticType(); }

    // Components of every type share the scene's object memory.
    static void* operator new(std::size_t size) {
        return ObjectMemory::Take(size, __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    }
    static void* operator new(std::size_t size, std::align_val_t align) {
        return ObjectMemory::Take(size, static_cast<std::size_t>(align));
    }
    static void operator delete(void* memory, std::size_t size) noexcept {
        ObjectMemory::Give(memory, size, __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    }
    static void operator delete(void* memory, std::size_t size, std::align_val_t align) noexcept {
        ObjectMemory::Give(memory, size, static_cast<std::size_t>(align));
    }

    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    virtual void OnCreate() {}
    virtual void OnEnabled() {}
    virtual void OnActivate() {}
    virtual void OnTick() {}
    virtual void OnDisabled() {}
    virtual void OnDestroyed() {}
    virtual void OnContact(Collider2D& /*other*/) {}
    virtual void OnImmediateGui() {}

    SceneObject& sceneObject() const { return *owner_; }
    Transform& transform() const;
    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    // Enabled and on an object that is active in the hierarchy.
    inline bool isActiveAndEnabled() const;  // defined in SceneObject.h
    ObjectId objectId() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInParent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponents() const;

    // Timed routines run in the frame loop and end silently with their owner.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();
    // Calls the operation registered under `method` after `delay` scaled seconds.
    void Invoke(std::string_view method, float delay);
    void CancelInvoke();
    bool IsInvoking() const;

    bool activated() const { return activated_; }

private:
    friend class SceneObject;
    friend class World;
    friend class RoutineScheduler;
    SceneObject* owner_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool activated_ = false;
    bool activationQueued_ : 1 = false;
    // Set once the scheduler holds a routine or call of this component: destroying one that
    // never had any skips the scan of the scheduler's lists.
    mutable bool scheduled_ : 1 = false;
    uint32_t typeSlot_ = 0;           // position in the world's per-type index
    uint32_t tickSlot_ = UINT32_MAX;  // position in the world's tick list, if it ticks
    uint32_t guiSlot_ = UINT32_MAX;   // position in the world's immediate-mode GUI list
};

}  // namespace engine
