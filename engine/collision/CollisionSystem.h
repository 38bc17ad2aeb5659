#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

#include "engine/collision/ColliderGeometry.h"
#include "engine/collision/KeySorter.h"
#include "engine/collision/LayerMatrix.h"
#include "engine/collision/RayHit.h"
#include "engine/collision/UniformGrid.h"
#include "engine/core/Math.h"
#include "engine/core/SlotPool.h"
#include "engine/scene/WorldSystem.h"

namespace engine {

class BoxCollider2D;
class Collider2D;
class SceneObject;
class World;

// The collision pass of a world: box triggers, a uniform grid per layer, the layer matrix,
// live pairs kept between frames and contacts delivered after the pass.
//
// Step() takes a snapshot of every registered collider, forms the pairs the matrix allows,
// keeps those that really touch and reports the ones that began touching since the previous
// pass: OnContact(other) on every component of both objects (disabled ones too: a contact
// belongs to the object, not to one behaviour). Delivery comes after the whole pass, so callbacks may create,
// disable or destroy freely; a pair is skipped when either collider has left since. Destruction is deferred
// to the end of the frame, so an object destroyed by one callback still receives its other contacts of the
// same pass.
//
// Queries see colliders where the last pass (or SyncTransforms) found them, so every query of a
// frame agrees with its contacts; colliders registered since are seen where they are now, and colliders that
// left are never returned.
class CollisionSystem : public WorldSystem {
public:
    static constexpr int kAllLayers = ~0;

    explicit CollisionSystem(World& world);  // the world that owns it; colliders find it through their object
    CollisionSystem(const CollisionSystem&) = delete;
    CollisionSystem& operator=(const CollisionSystem&) = delete;
    ~CollisionSystem();

    // One pass after the frame's movement; begun overlaps are delivered after the pass. A call
    // from inside a contact callback does nothing.
    void Step();
    // Refreshes the snapshot the queries use, without looking for contacts.
    void SyncTransforms();

    // ---- layers ------------------------------------------------------------------------------
    void IgnoreLayerCollision(int a, int b, bool ignore = true) { layers_.Ignore(a, b, ignore); }
    bool GetIgnoreLayerCollision(int a, int b) const { return layers_.IsIgnored(a, b); }
    int LayerNameToIndex(std::string_view name) const { return layers_.NameToIndex(name); }
    LayerMatrix& layers() { return layers_; }
    const LayerMatrix& layers() const { return layers_; }
    // On the current world; -1 when the name is unknown or there is no world.
    static int NameToLayer(std::string_view name);

    // ---- broad phase -------------------------------------------------------------------------
    // The rectangle the grid covers (objects outside still collide, more slowly).
    void SetGrid(Rect bounds, float cellSize);

    // Room for `colliders` registrations and `pairs` touching pairs, so that a pass within those
    // touches no allocator. Kept across SetGrid.
    void Reserve(size_t colliders, size_t pairs);

    // ---- queries -----------------------------------------------------------------------------
    // A collider overlapping the box (the one with the lowest z, so the pick is stable), or null.
    Collider2D* OverlapBox(Vec2 center, Vec2 size, float angleDeg, int layerMask = kAllLayers);
    std::vector<Collider2D*> OverlapBoxAll(Vec2 center, Vec2 size, float angleDeg,
                                           int layerMask = kAllLayers);
    // Fills `results` (cleared first) without allocating once it has grown; returns the count.
    size_t OverlapBoxNonAlloc(Vec2 center, Vec2 size, float angleDeg, std::vector<Collider2D*>& results,
                              int layerMask = kAllLayers);
    // The first collider along the ray. A zero direction, or a negative or NaN distance, hits
    // nothing. With queriesStartInColliders a ray starting inside a collider hits it at
    // distance 0 with the normal against the ray.
    RayHit Raycast(Vec2 origin, Vec2 direction, float distance = std::numeric_limits<float>::infinity(),
                   int layerMask = kAllLayers);
    bool queriesStartInColliders = true;

    // ---- what the last pass did (for tests and benchmarks) -----------------------------------
    struct PassStats {
        size_t colliders = 0;
        size_t broadPhasePairs = 0;  // pairs the matrix allows whose bounds overlap
        size_t touchingPairs = 0;
        size_t begun = 0;  // contacts reported
    };
    const PassStats& lastPass() const { return stats_; }
    size_t registeredCount() const { return dense_.size(); }

    // ---- used by Collider2D --------------------------------------------------------------------
    void Register(Collider2D& collider);
    void Unregister(Collider2D& collider);
    void ShapeChanged(Collider2D& collider);  // its offset or size changed

private:
    void OnCollisionPass(World&) override { Step(); }

    static constexpr uint32_t kSlotBits = 22;
    static constexpr uint32_t kSlotMask = (1u << kSlotBits) - 1;

    struct Registration {
        BoxCollider2D* collider = nullptr;
        uint32_t dense = 0;  // position in dense_
    };
    struct Registered {
        BoxCollider2D* collider;
        SceneObject* object;  // beside the collider: the swap-remove reaches its transform without it
        bool copied;          // keeps its object's placement copy (the first collider of an object does)
    };
    static constexpr uint32_t kAxisAligned = UINT32_MAX;

    static uint32_t Pack(SlotId slot) { return slot.index | slot.generation << kSlotBits; }
    static SlotId Unpack(uint32_t id) { return {id & kSlotMask, id >> kSlotBits}; }
    BoxCollider2D* Resolve(uint32_t id) const {
        const Registration* r = slots_.Get(Unpack(id));
        return r ? r->collider : nullptr;
    }
    OrientedBox ShapeAt(uint32_t i) const;
    void PointTransformsAtCopies();
    void TakeSnapshot();
    static constexpr size_t kQuarters = 4;
    using LayerCounts = std::array<uint32_t, LayerMatrix::kLayerCount>;
    void GroupByLayer(const std::array<LayerCounts, kQuarters>& counts, size_t quarter);
    const Aabb& Extent();
    void EnsureGrid(int layer);
    void FindTouchingPairs();
    void Deliver();
    const SceneObject* ObjectOf(uint32_t id) const;  // null once the registration has ended
    void PrefetchContact(size_t at) const;
    template <class Visit>
    void VisitOverlaps(const OrientedBox& query, const Aabb& bounds, int layerMask, Visit&& visit);

    LayerMatrix layers_;

    // Registrations. An id is slot | generation << kSlotBits; a released slot is recycled only
    // at the next pass, so the previous pass's pairs never name a newer registration.
    SlotPool<Registration, 32 - kSlotBits> slots_{kSlotMask};
    std::vector<Registered> dense_;
    std::vector<uint32_t> denseIds_;
    std::vector<uint32_t> fresh_;        // ids registered since the snapshot
    std::vector<PlacementCopy> copies_;  // beside dense_; its transform writes each through
    // Beside dense_ too: the box in its object's frame, so the pass reads no collider.
    struct Shape {
        Vec2 offset, size;
    };
    std::vector<Shape> shapes_;

    // Snapshot of the last pass, indexed by position in it.
    std::vector<uint32_t> snapIds_;
    std::vector<Aabb> aabbs_;
    std::vector<uint32_t> cellKeys_;
    std::vector<uint32_t> turnedIndex_;  // into turned_, or kAxisAligned: the bounds are the box
    std::vector<OrientedBox> turned_;
    std::vector<uint8_t> layerOf_;
    std::vector<uint32_t> byLayer_;  // snapshot positions grouped by layer
    std::array<uint32_t, LayerMatrix::kLayerCount + 1> layerStart_{};
    uint32_t presentLayers_ = 0;
    Aabb extent_;  // bounds of the whole snapshot, worked out for the first unbounded ray
    bool extentKnown_ = false;

    std::array<UniformGrid, LayerMatrix::kLayerCount> grids_;
    std::array<uint64_t, LayerMatrix::kLayerCount> gridBuiltAt_{};
    uint64_t snapshotNumber_ = 0;

    std::vector<uint64_t> touching_;  // this pass's pairs, sorted keys (low id << 32 | high id)
    std::vector<uint64_t> previous_;
    std::vector<uint64_t> begun_;
    KeySorter sorter_;
    PassStats stats_;
    size_t reservedColliders_ = 0;
    bool delivering_ = false;
};

}  // namespace engine
