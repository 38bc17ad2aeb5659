#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class SceneObject;

// What the collision pass reads of an object's placement, kept by that system in a dense array
// instead of on the scattered objects. The transform writes every change of its own through, so
// the copy is exact as long as `plain` holds; a parented or turned object is read from itself.
struct PlacementCopy {
    float x = 0, y = 0, scaleX = 1, scaleY = 1;
    int32_t layer = 0;
    bool plain = false;  // a root unturned about z: x, y and the scale are its world placement
};

// Placement of a scene object: local position, Euler rotation in degrees and scale relative to
// its parent. The world placement composes the parent chain in the plane (rotation about z).
class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& sceneObject() const { return owner_; }

    // Roots are the common case (every projectile and enemy): no parent walk for them.
    Vec3 position() const { return parent_ ? WorldPositionViaParent() : localPosition_; }
    void SetPosition(Vec3 world) {
        if (parent_)
            SetWorldPositionViaParent(world);
        else
            localPosition_ = world;
        WriteCopy();
        NotifyWatcher();
    }
    Vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p) {
        localPosition_ = p;
        WriteCopy();
        NotifyWatcher();
    }
    Vec3 eulerAngles() const;
    void SetEulerAngles(Vec3 world);
    Vec3 localEulerAngles() const { return localEuler_; }
    void SetLocalEulerAngles(Vec3 e) {
        localEuler_ = e;
        WriteCopy();
        NotifyWatcher();
    }
    Vec3 localScale() const { return localScale_; }
    void SetLocalScale(Vec3 s) {
        localScale_ = s;
        WriteCopy();
        NotifyWatcher();
    }
    Vec3 lossyScale() const;
    void Translate(Vec3 delta) { SetPosition(position() + delta); }
    void Rotate(Vec3 eulerDelta) {
        localEuler_ += eulerDelta;
        WriteCopy();
        NotifyWatcher();
    }

    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    // The object's right direction in the world (its local x axis).
    Vec3 right() const;
    Vec3 up() const;

    Transform* parent() const { return parent_; }
    // Keeps the world placement unless worldPositionStays is false.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    size_t childCount() const { return children_.size(); }
    Transform* GetChild(size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
    const std::vector<Transform*>& children() const { return children_; }
    // Child by path of names separated by '/', as "Panel/Label".
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling() { SetSiblingIndex(static_cast<int>(SiblingCount()) - 1); }
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    bool IsChildOf(const Transform& other) const;
    Transform& root();

    // The copy this transform keeps up to date (null: none); set by the system that owns it,
    // which fills it from the transform and the object's layer at once.
    void SetCopy(PlacementCopy* copy);
    PlacementCopy* copy() const { return copy_; }

    // A system above the scene (the interface layout) may watch objects instead of re-reading
    // them every frame: every change of a watched object calls the hook with it, also when an
    // object joins or leaves a watched parent. Placement: its own position, rotation or scale.
    // Structure: its parent, children, order, activation or components' enabled state.
    enum class WatchedChange { Placement, Structure };
    using WatchHook = void (*)(Transform&, WatchedChange);
    static void SetWatchHook(WatchHook hook) { watchHook_ = hook; }
    void Watch() { watched_ = true; }
    bool watched() const { return watched_; }
    // The hook is tested first: without an interface nothing is watched, and the flag lies past
    // the object's first cache line, which a frame's movement otherwise never reads.
    void NotifyWatcher(WatchedChange change = WatchedChange::Placement) {
        if (watchHook_ && watched_) watchHook_(*this, change);
    }
    // Goes up whenever an object joins or leaves a parent, for caches of what sits under what;
    // not for objects being built or destroyed, whose whole subtree comes or goes with them.
    static uint64_t hierarchyChanges() { return hierarchyChanges_; }

private:
    friend class World;
    friend class SceneObject;
    void WriteCopy() {
        if (!copy_) return;
        copy_->x = localPosition_.x;
        copy_->y = localPosition_.y;
        copy_->scaleX = localScale_.x;
        copy_->scaleY = localScale_.y;
        copy_->plain = !parent_ && localEuler_.z == 0.f;
    }
    size_t SiblingCount() const;
    Vec3 WorldPositionViaParent() const;
    void SetWorldPositionViaParent(Vec3 world);
    void DetachFromParent();
    void CountReparent();
    // Joins or leaves `parent`'s children: the hook hears it if either side is watched.
    void NotifyFamily(const Transform* parent) {
        if (watchHook_ && (watched_ || (parent && parent->watched_)))
            watchHook_(*this, WatchedChange::Structure);
    }

    // What a frame's movement and the collision pass read, first (the object puts it on its first line).
    SceneObject& owner_;
    Transform* parent_ = nullptr;
    PlacementCopy* copy_ = nullptr;
    Vec3 localPosition_;
    Vec3 localEuler_;
    Vec3 localScale_{1, 1, 1};
    bool watched_ = false;
    std::vector<Transform*> children_;
    static inline WatchHook watchHook_ = nullptr;
    static inline uint64_t hierarchyChanges_ = 0;
};

}  // namespace engine
