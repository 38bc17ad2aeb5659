#pragma once

#include <string_view>
#include <vector>

#include "engine/scene/Handle.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

class Collider2D;
class GameObject;
class Routine;
class Transform;
struct RoutineId;

// Behaviour attached to a scene object. The host calls Awake when the object is created (or
// first activated), Start once before the first Update, Update every frame while enabled and
// active, OnTriggerEnter2D when a collider of the object begins touching another, OnGUI in the
// immediate-mode pass, OnDestroy at the end of the frame of destruction.
class Component {
public:
    static const TypeInfo& StaticType() {
        static const TypeInfo& info = TypeRegistry::Register<Component, Component>("Component");
        return info;
    }
    virtual const TypeInfo& Type() const { return StaticType(); }

    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
    virtual void OnGUI() {}

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    // Enabled and on an object that is active in the hierarchy.
    inline bool isActiveAndEnabled() const;  // defined in GameObject.h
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
    RoutineId StartCoroutine(Routine routine);
    void StopCoroutine(RoutineId id);
    void StopAllCoroutines();
    // Calls the operation registered under `method` after `delay` scaled seconds.
    void Invoke(std::string_view method, float delay);
    void CancelInvoke();
    bool IsInvoking() const;

    bool started() const { return started_; }

private:
    friend class GameObject;
    friend class World;
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    uint32_t typeSlot_ = 0;           // position in the world's per-type index
    uint32_t tickSlot_ = UINT32_MAX;  // position in the world's tick list, if it ticks
    uint32_t guiSlot_ = UINT32_MAX;   // position in the world's immediate-mode GUI list
};

}  // namespace engine
