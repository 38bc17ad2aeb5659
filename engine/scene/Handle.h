#pragma once

#include "engine/scene/ObjectId.h"

namespace engine {

class Component;
class SceneObject;

namespace detail {
bool IsAlive(ObjectId id);
ObjectId IdOf(const SceneObject* object);
ObjectId IdOf(const Component* component);
}  // namespace detail

// A reference to a scene object or one of its components that reads empty once the object is
// destroyed. Never dangles: the generation of the object's slot is checked on every read.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(T* target) : ptr_(target), id_(target ? detail::IdOf(target) : ObjectId{}) {}  // NOLINT

    T* get() const { return ptr_ && detail::IsAlive(id_) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { *this = Handle(); }
    ObjectId id() const { return id_; }
    bool operator==(const Handle& o) const { return get() == o.get(); }

private:
    T* ptr_ = nullptr;
    ObjectId id_;
};

}  // namespace engine
