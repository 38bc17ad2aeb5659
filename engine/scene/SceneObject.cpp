/*
 * Changes an object's name, tag, layer, active state and components, and keeps what depends on
 * them in step: the world's name and tag indexes, the layer in the placement copy and the cached
 * active-in-hierarchy flag. New components pass through Attach, which takes ownership before it
 * tells the world. Lookups match a type or its subclasses and follow the transform tree, depth
 * first downwards or parent by parent upwards.
 */
#include "engine/scene/SceneObject.h"

#include <stdexcept>

#include "engine/scene/World.h"

namespace engine {

// The transform only stores the reference, so it can take an object that is still being
// constructed.
SceneObject::SceneObject(World& world, ObjectId id, std::string name)
    : transform_(*this), id_(id), world_(world), name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

void SceneObject::SetName(std::string value) {
    if (value == name_) return;
    name_ = std::move(value);
    world_.ReindexName(*this);
}

void SceneObject::SetTag(std::string value) {
    if (value == tag_) return;
    tag_ = std::move(value);
    world_.ReindexTag(*this);
}

void SceneObject::SetLayer(int value) {
    // Checked before the narrowing cast, which would turn 256 into layer 0.
    if (value < 0 || value > 31) throw std::out_of_range("layer must be 0..31, got " + std::to_string(value));
    layer_ = static_cast<uint8_t>(value);
    if (transform_.copy_) transform_.copy_->layer = value;
}

void SceneObject::RefreshActiveInHierarchy() {
    const Transform* parent = transform_.parent();
    // The parent's cached flag already covers all its ancestors, so one step up is enough.
    bool value = activeSelf_ && (!parent || parent->sceneObject().activeInHierarchy_);
    // Descendants depend on this object only through this flag, so an unchanged value ends the
    // walk. A child that is switched off itself stays false and shields its own subtree in the
    // same way.
    if (value == activeInHierarchy_) return;
    activeInHierarchy_ = value;
    for (Transform* child : transform_.children()) child->sceneObject().RefreshActiveInHierarchy();
}

void SceneObject::SetActive(bool value) {
    if (value == activeSelf_) return;
    bool was = activeInHierarchy();
    activeSelf_ = value;
    RefreshActiveInHierarchy();
    // Sent even when the effective state stays the same, since activeSelf has changed.
    transform_.NotifyWatcher(Transform::WatchedChange::Structure);
    bool now = activeInHierarchy();
    // Switching on an object under an inactive parent leaves both values false, so the world hears
    // nothing.
    if (was != now && !building_) world_.OnActiveChanged(*this, now);
}

void* SceneObject::TakeSpareMemory(const TypeInfo& type, std::type_index cppType) {
    return world_.TakeSpareComponent(type, cppType);
}

Component& SceneObject::AddComponent(const TypeInfo& type) {
    std::unique_ptr<Component> c;
    if (void* memory = world_.TakeSpareComponent(type, type.cppType())) {
        c.reset(type.ConstructAt(memory));
    } else {
        c = type.Create();
    }
    // Create returns null for a type without a factory, such as an abstract class.
    if (!c) throw std::logic_error("component type cannot be created: " + type.name());
    Component& ref = *c;
    Attach(std::move(c));
    return ref;
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
    component->owner_ = this;
    // Taken before the move, which leaves the pointer null.
    Component& ref = *component;
    if (components_.empty()) components_.reserve(4);
    components_.push_back(std::move(component));
    world_.OnComponentAdded(ref);
}

Component* SceneObject::GetComponent(const TypeInfo& type) const {
    for (auto& c : components_)
        if (c->Type().IsA(type)) return c.get();
    return nullptr;
}

Component* SceneObject::FindInChildren(const TypeInfo& type, bool includeInactive) const {
    // An inactive start ends the search even if the object itself holds a match.
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (Component* c = GetComponent(type)) return c;
    for (Transform* child : transform_.children())
        if (Component* c = child->sceneObject().FindInChildren(type, includeInactive)) return c;
    return nullptr;
}

Component* SceneObject::FindInParent(const TypeInfo& type) const {
    // Starts at the object itself and, unlike the downward search, ignores active flags.
    for (const Transform* t = &transform_; t; t = t->parent())
        if (Component* c = t->sceneObject().GetComponent(type)) return c;
    return nullptr;
}

void SceneObject::CollectInChildren(const TypeInfo& type, bool includeInactive,
                                    const std::function<void(Component*)>& sink) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto& c : components_)
        if (c->Type().IsA(type)) sink(c.get());
    for (Transform* child : transform_.children())
        child->sceneObject().CollectInChildren(type, includeInactive, sink);
}

}  // namespace engine
