#pragma once

#include <functional>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/ObjectId.h"
#include "engine/scene/ObjectMemory.h"
#include "engine/scene/Transform.h"

namespace engine {

class World;

// Scene id of the objects that survive scene loads.
inline constexpr int kSurvivorScene = -1;

// A scene object: a name, a tag, an active flag, a transform and components. Created and
// destroyed only through the World, which owns it. The layer, the active flags and the transform
// come first and the object starts a cache line, so a tick and the collision pass read one line of it.
class alignas(64) SceneObject {
public:
    static void* operator new(std::size_t size, std::align_val_t align) {
        return ObjectMemory::Take(size, static_cast<std::size_t>(align));
    }
    static void operator delete(void* memory, std::size_t size, std::align_val_t align) noexcept {
        ObjectMemory::Give(memory, size, static_cast<std::size_t>(align));
    }

    SceneObject(World& world, ObjectId id, std::string name);
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    ~SceneObject();

    World& world() const { return world_; }
    ObjectId id() const { return id_; }
    const std::string& name() const { return name_; }
    void SetName(std::string value);
    const std::string& tag() const { return tag_; }
    void SetTag(std::string value);
    bool CompareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void SetLayer(int value);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool value);
    // Destruction has been requested; the object goes at the end of the frame.
    bool destroying() const { return destroying_; }
    int scene() const { return scene_; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    template <class T>
    T& AddComponent() {
        std::unique_ptr<T> c;
        if (void* memory = TakeSpareMemory(T::StaticType(), typeid(T))) {
            c.reset(ConstructIn<T>(memory));
        } else {
            c = std::make_unique<T>();
        }
        T& ref = *c;
        Attach(std::move(c));
        return ref;
    }
    Component& AddComponent(const TypeInfo& type);

    Component* GetComponent(const TypeInfo& type) const;
    template <class T>
    T* GetComponent() const {
        return static_cast<T*>(GetComponent(T::StaticType()));
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (c->Type().IsA(T::StaticType())) out.push_back(static_cast<T*>(c.get()));
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        return static_cast<T*>(FindInChildren(T::StaticType(), includeInactive));
    }
    template <class T>
    T* GetComponentInParent() const {
        return static_cast<T*>(FindInParent(T::StaticType()));
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(T::StaticType(), includeInactive,
                          [&out](Component* c) { out.push_back(static_cast<T*>(c)); });
        return out;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class World;
    void Attach(std::unique_ptr<Component> component);
    // Memory a destroyed component of exactly this C++ type left with the world, or null.
    void* TakeSpareMemory(const TypeInfo& type, std::type_index cppType);
    template <class T>
    static T* ConstructIn(void* memory) {
        try {
            return ::new (memory) T();
        } catch (...) {
            Component::operator delete(memory, sizeof(T));
            throw;
        }
    }
    friend class Transform;
    void RefreshActiveInHierarchy();
    Component* FindInChildren(const TypeInfo& type, bool includeInactive) const;
    Component* FindInParent(const TypeInfo& type) const;
    void CollectInChildren(const TypeInfo& type, bool includeInactive,
                           const std::function<void(Component*)>& sink) const;

    uint8_t layer_ = 0;  // 0..31
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;  // cached: activeSelf and every parent active
    bool destroying_ = false;
    bool building_ = false;  // being built from a template: no lifecycle calls yet
    // Whether the transform has children, kept here on the first line: destroying an object
    // then reads its list of children only when there is one (projectiles and enemies have none).
    bool hasChildren_ = false;
    Transform transform_;
    // The tag fills the second line after the transform, for the contact callbacks that compare
    // it; what the world's bookkeeping reads on destruction fills the third.
    std::string tag_ = "Untagged";
    ObjectId id_;
    uint32_t tagId_ = 0;  // the world's ids of tag_ and name_, set by the world
    uint32_t nameId_ = 0;
    uint32_t tagSlot_ = 0;
    uint32_t nameSlot_ = 0;
    int scene_ = 0;
    std::vector<std::unique_ptr<Component>> components_;
    World& world_;
    std::string name_;
};

// Component's conveniences, defined here where SceneObject is complete.
inline Transform& Component::transform() const {
    return owner_->transform();
}
inline bool Component::isActiveAndEnabled() const {
    return enabled_ && owner_ && owner_->activeInHierarchy();
}
template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInParent() const {
    return owner_->GetComponentInParent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return owner_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponents() const {
    return owner_->GetComponents<T>();
}

}  // namespace engine
