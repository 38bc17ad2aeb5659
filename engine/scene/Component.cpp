/*
 * Holds the component operations that need the full SceneObject and World types. SetEnabled runs
 * the enable and disable callbacks and queues activation, while the routine and invoke methods
 * pass their work to the scheduler of the owner's world. Those methods dereference owner_
 * directly, so they need an attached component; objectId and SetEnabled also work without one.
 */
#include "engine/scene/Component.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

namespace engine {

namespace detail {
bool IsAlive(ObjectId id) {
    World* w = World::CurrentOrNull();
    return w && w->IsAlive(id);
}
ObjectId IdOf(const SceneObject* object) {
    return object->id();
}
ObjectId IdOf(const Component* component) {
    return component->objectId();
}
}  // namespace detail

ObjectId Component::objectId() const {
    return owner_ ? owner_->id() : ObjectId{};
}

void Component::SetEnabled(bool value) {
    if (value == enabled_) return;
    enabled_ = value;
    if (owner_) owner_->transform().NotifyWatcher(Transform::WatchedChange::Structure);
    // The flag is already stored, so a component that is not yet created or sits on an inactive
    // object keeps the new value without a callback now.
    if (!owner_ || !created_ || !owner_->activeInHierarchy()) return;
    if (value) {
        OnEnabled();
        owner_->world().QueueActivation(*this);
    } else {
        OnDisabled();
    }
}

RoutineId Component::StartRoutine(Routine routine) {
    World& w = owner_->world();
    return w.routines().Start(*this, std::move(routine), w.clock());
}

void Component::StopRoutine(RoutineId id) {
    owner_->world().routines().Stop(id);
}

void Component::StopAllRoutines() {
    owner_->world().routines().StopAll(*this);
}

void Component::Invoke(std::string_view method, float delay) {
    const MethodInfo* m = Type().FindMethod(method);
    if (!m) return;  // an unknown name does nothing: callers name operations from data
    World& w = owner_->world();
    auto call = m->call;
    // The due time is absolute scaled time: at clock time 10, a delay of 2 gives 12.
    w.routines().Invoke(
        *this, std::string(method), [this, call] { call(*this); }, w.clock().time + delay);
}

void Component::CancelInvoke() {
    owner_->world().routines().CancelInvoke(*this);
}

bool Component::IsInvoking() const {
    return owner_->world().routines().IsInvoking(*this);
}

}  // namespace engine
