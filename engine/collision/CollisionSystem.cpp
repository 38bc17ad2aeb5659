/*
 * Finds which registered boxes touch, reports contacts as they begin, and answers box and ray
 * queries. Registration fills parallel dense arrays. Step copies them into a snapshot grouped by
 * layer, lets per-layer grids propose pairs, and compares the sorted result with the last pass to
 * deliver only the new ones. Queries read the same snapshot and grids, plus the colliders
 * registered since, which they measure directly. Snapshot and contacts hold ids rather than
 * pointers, so a collider that leaves simply stops resolving.
 */
#include "engine/collision/CollisionSystem.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

#include "engine/collision/BoxCollider2D.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

// The smaller id goes in the high half, so both orders of a pair give one key: PairKey(7, 3) and
// PairKey(3, 7) are both 3 << 32 | 7.
uint64_t PairKey(uint32_t a, uint32_t b) {
    return a < b ? (uint64_t{a} << 32) | b : (uint64_t{b} << 32) | a;
}

// Calls fn(layer) for each set bit, lowest first.
template <class Fn>
void ForEachLayer(uint32_t mask, Fn&& fn) {
    while (mask) {
        int layer = std::countr_zero(mask);
        mask &= mask - 1;
        fn(layer);
    }
}

Aabb Union(const Aabb& a, const Aabb& b) {
    return {std::min(a.minX, b.minX), std::min(a.minY, b.minY), std::max(a.maxX, b.maxX),
            std::max(a.maxY, b.maxY)};
}

// An inside-out box, the neutral start for Union: joined with a real box it gives that box. Left
// alone it keeps minX > maxX, which Raycast reads as nothing to hit.
constexpr Aabb kNothing{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                        -std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};

// Clears the flag however the delivery ends.
struct FlagScope {
    bool& flag;
    explicit FlagScope(bool& f) : flag(f) { flag = true; }
    ~FlagScope() { flag = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;
};

}  // namespace

CollisionSystem::CollisionSystem(World&) {}

CollisionSystem& World::physics() {
    return System<CollisionSystem>();
}

// A collider or transform that outlives the system must not reach back into it: a null physics_
// stops later Unregister calls, and a null copy pointer stops writes into the freed copies_.
CollisionSystem::~CollisionSystem() {
    for (const Registered& r : dense_) {
        r.collider->physics_ = nullptr;
        if (r.copied) r.object->transform().SetCopy(nullptr);
    }
}

int CollisionSystem::NameToLayer(std::string_view name) {
    World* w = World::CurrentOrNull();
    return w ? w->physics().LayerNameToIndex(name) : -1;
}

void CollisionSystem::SetGrid(Rect bounds, float cellSize) {
    UniformGrid shape;
    shape.Configure(bounds.x, bounds.y, bounds.width, bounds.height, cellSize);  // throws on bad input first
    for (UniformGrid& g : grids_) {
        g = shape;
        g.Reserve(reservedColliders_);
    }
    // Cell keys depend on the cell layout, so the current snapshot is keyed again; its boxes stay
    // valid.
    for (size_t i = 0; i < aabbs_.size(); ++i) cellKeys_[i] = shape.CellKey(aabbs_[i]);
    ++snapshotNumber_;  // grids are rebuilt on demand
}

void CollisionSystem::Reserve(size_t colliders, size_t pairs) {
    reservedColliders_ = std::max(reservedColliders_, colliders);
    slots_.Reserve(colliders);
    for (auto* v : {&denseIds_, &fresh_, &snapIds_, &cellKeys_, &turnedIndex_, &byLayer_})
        v->reserve(colliders);
    dense_.reserve(colliders);
    shapes_.reserve(colliders);
    const PlacementCopy* before = copies_.data();
    copies_.reserve(colliders);
    if (copies_.data() != before) PointTransformsAtCopies();
    aabbs_.reserve(colliders);
    layerOf_.reserve(colliders);
    for (UniformGrid& g : grids_) g.Reserve(colliders);
    for (auto* v : {&touching_, &previous_, &begun_}) v->reserve(pairs);
    sorter_.Reserve(pairs);
}

// ---- registration ---------------------------------------------------------------------------------

void CollisionSystem::Register(Collider2D& collider) {
    // dense_, shapes_, copies_ and denseIds_ run in parallel: one index means one collider in all
    // four, and the slot maps its id to that index. The checks and the throw come before any
    // change, so a refused call leaves the system as it was.
    if (collider.physics_) return;
    if (!collider.Type().IsA(BoxCollider2D::StaticType())) return;  // boxes are the only shape
    auto& box = static_cast<BoxCollider2D&>(collider);
    if (slots_.full()) throw std::length_error("collision: more than 4 million colliders registered");
    const SlotId slot = slots_.Add();
    slots_[slot.index] = {&box, static_cast<uint32_t>(dense_.size())};
    const uint32_t id = Pack(slot);
    Transform& t = box.sceneObject().transform();
    // A transform writes through one copy, so the first collider on an object claims it. A second
    // one gets copied = false and a default entry that keeps the arrays aligned.
    const bool copied = !t.copy();
    dense_.push_back({&box, &box.sceneObject(), copied});
    shapes_.push_back({box.offset(), box.size()});
    const PlacementCopy* before = copies_.data();
    copies_.emplace_back();
    if (copies_.data() != before) PointTransformsAtCopies();  // they moved
    if (copied) t.SetCopy(&copies_.back());
    denseIds_.push_back(id);
    fresh_.push_back(id);
    collider.physics_ = this;
    collider.proxyId_ = id;
}

// Removal moves the last entry into the gap in all four arrays: with five colliders, removing
// index 1 brings entry 4 to index 1, and its slot is told so. The snapshot and fresh_ keep the old
// id, which no longer resolves.
void CollisionSystem::Unregister(Collider2D& collider) {
    if (collider.physics_ != this) return;
    const SlotId slot = Unpack(collider.proxyId_);
    const uint32_t d = slots_[slot.index].dense;
    if (dense_[d].copied) collider.sceneObject().transform().SetCopy(nullptr);
    dense_[d] = dense_.back();
    shapes_[d] = shapes_.back();
    copies_[d] = copies_.back();
    // The moved copy has a new address. When the removed entry is itself the last, this is
    // skipped, or the pointer cleared above would be set again to an element about to be popped.
    if (dense_[d].copied && d + 1 < dense_.size()) dense_[d].object->transform().SetCopy(&copies_[d]);
    denseIds_[d] = denseIds_.back();
    slots_[denseIds_[d] & kSlotMask].dense = d;
    dense_.pop_back();
    shapes_.pop_back();
    copies_.pop_back();
    denseIds_.pop_back();
    slots_.Remove(slot);
    collider.physics_ = nullptr;
}

// Updates only the dense copy. Snapshot boxes keep the old shape until the next TakeSnapshot, so
// queries in between still see it.
void CollisionSystem::ShapeChanged(Collider2D& collider) {
    if (collider.physics_ != this) return;
    const uint32_t d = slots_[Unpack(collider.proxyId_).index].dense;
    shapes_[d] = {dense_[d].collider->offset(), dense_[d].collider->size()};
}

void CollisionSystem::PointTransformsAtCopies() {
    for (size_t i = 0; i < dense_.size(); ++i)
        if (dense_[i].copied) dense_[i].object->transform().SetCopy(&copies_[i]);
}

// ---- the pass -------------------------------------------------------------------------------------

void CollisionSystem::Step() {
    if (delivering_) return;  // a contact callback cannot start another pass
    // Slots released before this pass are absent from it, so they may be reused from now on.
    slots_.Recycle();
    TakeSnapshot();
    stats_ = {};
    stats_.colliders = dense_.size();
    FindTouchingPairs();
    Deliver();
}

void CollisionSystem::SyncTransforms() {
    TakeSnapshot();
}

OrientedBox CollisionSystem::ShapeAt(uint32_t i) const {
    // turned_ holds only rotated boxes. An axis-aligned one is rebuilt from its bounds: (2, 1) to
    // (6, 3) gives centre (4, 2) and half extents (2, 1).
    if (turnedIndex_[i] != kAxisAligned) return turned_[turnedIndex_[i]];
    const Aabb& b = aabbs_[i];
    OrientedBox box;
    box.cx = (b.minX + b.maxX) * 0.5f;
    box.cy = (b.minY + b.maxY) * 0.5f;
    box.hx = (b.maxX - b.minX) * 0.5f;
    box.hy = (b.maxY - b.minY) * 0.5f;
    return box;
}

void CollisionSystem::TakeSnapshot() {
    const size_t n = dense_.size();
    snapIds_.assign(denseIds_.begin(), denseIds_.end());
    aabbs_.resize(n);
    cellKeys_.resize(n);
    turnedIndex_.resize(n);
    turned_.clear();
    layerOf_.resize(n);
    byLayer_.resize(n);
    // Everything the loop reads or writes through is held in locals: its byte stores (layers)
    // could otherwise alias the members and make every iteration load them again.
    const UniformGrid::CellMap cells = grids_[0].cellMap();  // every layer's grid has the same cells
    const Registered* registered = dense_.data();
    const PlacementCopy* copies = copies_.data();
    const Shape* shapes = shapes_.data();
    Aabb* boxes = aabbs_.data();
    uint32_t* keys = cellKeys_.data();
    uint32_t* turnedAt = turnedIndex_.data();
    uint8_t* layers = layerOf_.data();
    // Grouping by layer below walks the quarters side by side; each counts its own layers here.
    std::array<LayerCounts, kQuarters> counts{};
    // Rounded up, so the last quarters may be short or empty: n = 10 gives 3, 3, 3 and 1, and n =
    // 5 gives 2, 2, 1 and 0.
    const size_t quarter = (n + kQuarters - 1) / kQuarters;
    for (size_t q = 0, i = 0; q < kQuarters; ++q)
        for (const size_t end = std::min(n, (q + 1) * quarter); i < end; ++i) {
            const PlacementCopy* p = &copies[i];
            Aabb box;
            uint32_t turned = kAxisAligned;
            int32_t layer;
            if (p->plain) {
                // The common case, kept short and on dense data only: an unturned root object.
                // (A copy nobody writes through, a second collider's, is never plain.)
                const Shape& c = shapes[i];
                float cx = p->x + c.offset.x * p->scaleX, cy = p->y + c.offset.y * p->scaleY;
                float hx = std::fabs(c.size.x * p->scaleX) * 0.5f,
                      hy = std::fabs(c.size.y * p->scaleY) * 0.5f;
                box = {cx - hx, cy - hy, cx + hx, cy + hy};
                layer = p->layer;
            } else {
                // The slower path reads the transform itself. A quarter turn comes back with
                // rotated false, so it counts as axis-aligned and gets no turned_ entry.
                layer = registered[i].object->layer();
                WorldBox w = ComputeWorldBox(*registered[i].collider);
                box = w.aabb;
                if (w.shape.rotated) {
                    turned = static_cast<uint32_t>(turned_.size());
                    turned_.push_back(w.shape);
                }
            }
            boxes[i] = box;
            keys[i] = cells.Key(box);
            turnedAt[i] = turned;
            layers[i] = static_cast<uint8_t>(layer);
            ++counts[q][static_cast<size_t>(layer)];
        }
    GroupByLayer(counts, quarter);
    // The snapshot now covers these colliders; left here, queries would visit them twice.
    fresh_.clear();
    ++snapshotNumber_;
    extentKnown_ = false;
}

// Snapshot positions by layer, each layer in snapshot order. One walk would make every store
// wait for the previous one of its layer; four walks over the quarters, side by side, keep
// four of those chains going at once, and placing the quarters one after another keeps the order.
void CollisionSystem::GroupByLayer(const std::array<LayerCounts, kQuarters>& counts, size_t quarter) {
    const size_t n = layerOf_.size();
    // A counting sort: next[q][l] is where quarter q writes its next member of layer l. If layer 0
    // has 2, 1, 0 and 1 members in the quarters, they start at 0, 2, 3 and 3, and layer 1 starts
    // at 4.
    std::array<LayerCounts, kQuarters> next{};
    presentLayers_ = 0;
    layerStart_[0] = 0;
    for (size_t l = 0; l < LayerMatrix::kLayerCount; ++l) {
        uint32_t at = layerStart_[l];
        for (size_t q = 0; q < kQuarters; ++q) {
            next[q][l] = at;
            at += counts[q][l];
        }
        layerStart_[l + 1] = at;
        if (at != layerStart_[l]) presentLayers_ |= 1u << l;
    }
    const uint8_t* layers = layerOf_.data();
    uint32_t* byLayer = byLayer_.data();
    // Must use the same split as TakeSnapshot, or the writes would not match the counts. The i < n
    // test skips the missing tail: with n = 10 and quarter = 3, the last quarter has i = 9 but not
    // 10 or 11.
    for (size_t j = 0; j < quarter; ++j)
        for (size_t q = 0; q < kQuarters; ++q)
            if (const size_t i = q * quarter + j; i < n)
                byLayer[next[q][layers[i]]++] = static_cast<uint32_t>(i);
}

const Aabb& CollisionSystem::Extent() {
    if (!extentKnown_) {
        extent_ = kNothing;
        for (const Aabb& b : aabbs_) extent_ = Union(extent_, b);
        extentKnown_ = true;
    }
    return extent_;
}

void CollisionSystem::EnsureGrid(int layer) {
    auto l = static_cast<size_t>(layer);
    // A layer's grid is built when first asked for and then reused until the snapshot number
    // changes.
    if (gridBuiltAt_[l] == snapshotNumber_) return;
    std::span<const uint32_t> members(byLayer_.data() + layerStart_[l], layerStart_[l + 1] - layerStart_[l]);
    grids_[l].Build(members, aabbs_.data(), cellKeys_.data());
    gridBuiltAt_[l] = snapshotNumber_;
}

void CollisionSystem::FindTouchingPairs() {
    touching_.clear();
    size_t broad = 0;
    const Aabb* boxes = aabbs_.data();
    const uint32_t* turned = turnedIndex_.data();
    auto emit = [&](uint32_t a, uint32_t b) {
        ++broad;
        // Bounds are exact for two axis-aligned boxes; otherwise ask the shape test.
        if ((turned[a] & turned[b]) != kAxisAligned && !BoxesTouch(ShapeAt(a), ShapeAt(b))) return;
        touching_.push_back(PairKey(snapIds_[a], snapIds_[b]));
    };
    // With layers 0, 2 and 5 present and none ignored, la = 2 masks off layers 0 and 1 and leaves
    // 2-2 and 2-5; 0-2 was handled at la = 0. The lower layer's mask alone decides a pair.
    ForEachLayer(presentLayers_, [&](int la) {
        // Each allowed layer pair once: la with itself and with the higher layers.
        uint32_t partners = layers_.CollisionMask(la) & presentLayers_ & ~((1u << la) - 1u);
        ForEachLayer(partners, [&](int lb) {
            if (la == lb) {
                EnsureGrid(la);
                grids_[static_cast<size_t>(la)].SelfPairs(boxes, emit);
                return;
            }
            // The smaller population asks the grid of the larger one.
            auto size = [&](int l) {
                return layerStart_[static_cast<size_t>(l) + 1] - layerStart_[static_cast<size_t>(l)];
            };
            // The larger layer is the one listed in a grid, so 10 boxes against 2000 means 10
            // look-ups. emit may get the pair either way round; PairKey evens that out.
            int query = size(la) <= size(lb) ? la : lb;
            int listed = query == la ? lb : la;
            EnsureGrid(listed);
            std::span<const uint32_t> queries(byLayer_.data() + layerStart_[static_cast<size_t>(query)],
                                              size(query));
            grids_[static_cast<size_t>(listed)].CrossPairs(queries, boxes, emit);
        });
    });
    // set_difference needs both lists sorted; previous_ is, being the sorted list of the last
    // pass. With pairs {A, B, C} now and {B, D} before, begun_ is {A, C}, and D is dropped without
    // a callback.
    sorter_.Sort(touching_);
    begun_.clear();
    std::set_difference(touching_.begin(), touching_.end(), previous_.begin(), previous_.end(),
                        std::back_inserter(begun_));
    // Done before delivery, so a pair counts as known even if a callback throws. From here
    // previous_ holds this pass's pairs, which is why the count below reads it.
    previous_.swap(touching_);
    stats_.broadPhasePairs = broad;
    stats_.touchingPairs = previous_.size();
    stats_.begun = begun_.size();
}

namespace {
void DeliverTo(SceneObject& object, Collider2D& other) {
    // A callback may add components: walk by index over the ones present now.
    const auto& components = object.components();
    const size_t count = components.size();
    for (size_t i = 0; i < count && i < components.size(); ++i) components[i]->OnContact(other);
}
}  // namespace

const SceneObject* CollisionSystem::ObjectOf(uint32_t id) const {
    const Registration* r = slots_.Get(Unpack(id));
    return r ? dense_[r->dense].object : nullptr;
}

// What delivering a contact reads lies scattered: its two registrations, their dense entries,
// the colliders, the objects (flags, tag, component list) and the components. They are fetched
// in stages over the contacts ahead, each stage reading only what the one before fetched, so a
// burst of contacts keeps many misses in flight instead of waiting on each.
// Always inlined: out of line it has no effect the compiler can see, and the call is dropped.
[[gnu::always_inline]] inline void CollisionSystem::PrefetchContact(size_t at) const {
    // Leads, in contacts: contact 100 gets its slots at step 36, dense entries at 52, objects at
    // 68, component lists at 84 and components at 92. Stages past the end are skipped. Only speed
    // depends on this, not which contacts are delivered.
    constexpr size_t kSlots = 64, kEntries = 48, kObjects = 32, kLists = 16, kComponents = 8;
    const size_t count = begun_.size();
    auto ids = [&](size_t k) {
        return std::array{static_cast<uint32_t>(begun_[k] >> 32), static_cast<uint32_t>(begun_[k])};
    };
    if (at + kSlots < count)
        for (uint32_t id : ids(at + kSlots))
            if (const uint32_t index = Unpack(id).index; index < slots_.slotCount())
                __builtin_prefetch(&slots_[index]);
    if (at + kEntries < count)
        for (uint32_t id : ids(at + kEntries))
            if (const Registration* r = slots_.Get(Unpack(id))) {
                __builtin_prefetch(&dense_[r->dense]);
                __builtin_prefetch(r->collider);
            }
    auto objects = [&](size_t k, auto&& fn) {
        if (k >= count) return;
        for (uint32_t id : ids(k))
            if (const SceneObject* o = ObjectOf(id)) fn(*o);
    };
    objects(at + kObjects, [](const SceneObject& o) {
        __builtin_prefetch(&o);
        __builtin_prefetch(&o.tag());
        __builtin_prefetch(&o.components());
    });
    objects(at + kLists, [](const SceneObject& o) { __builtin_prefetch(o.components().data()); });
    objects(at + kComponents, [](const SceneObject& o) {
        for (const auto& c : o.components()) __builtin_prefetch(c.get());
    });
}

// Runs in ascending key order and tells the object of the smaller id first. Ids are resolved one
// contact at a time, so a collider disabled by a callback gets no later contact of this pass.
void CollisionSystem::Deliver() {
    FlagScope scope(delivering_);
    for (size_t at = 0; at < begun_.size(); ++at) {
        PrefetchContact(at);
        const uint64_t key = begun_[at];
        // A collider that left since (disabled, deactivated, destroyed) no longer resolves.
        BoxCollider2D* a = Resolve(static_cast<uint32_t>(key >> 32));
        BoxCollider2D* b = Resolve(static_cast<uint32_t>(key));
        if (!a || !b) continue;
        DeliverTo(a->sceneObject(), *b);
        DeliverTo(b->sceneObject(), *a);
    }
}

// ---- queries --------------------------------------------------------------------------------------

template <class Visit>
void CollisionSystem::VisitOverlaps(const OrientedBox& query, const Aabb& bounds, int layerMask,
                                    Visit&& visit) {
    // Two separate sources: the snapshot through the grids, at its synced positions, and fresh_ at
    // positions measured now. A collider re-enabled since the snapshot shows up once, as its old
    // id no longer resolves.
    auto mask = static_cast<uint32_t>(layerMask);
    ForEachLayer(presentLayers_ & mask, [&](int layer) {
        EnsureGrid(layer);
        grids_[static_cast<size_t>(layer)].Query(bounds, aabbs_.data(), [&](uint32_t i) {
            BoxCollider2D* c = Resolve(snapIds_[i]);
            if (!c) return;
            if ((query.rotated || turnedIndex_[i] != kAxisAligned) && !BoxesTouch(query, ShapeAt(i))) return;
            visit(c);
        });
    });
    for (uint32_t id : fresh_) {
        BoxCollider2D* c = Resolve(id);
        if (!c || !(mask & (1u << c->sceneObject().layer()))) continue;
        WorldBox w = ComputeWorldBox(*c);
        // The bounds test has to come first: BoxesTouch answers true for two unrotated boxes
        // without comparing them.
        if (!w.aabb.Overlaps(bounds) || !BoxesTouch(query, w.shape)) continue;
        visit(c);
    }
}

Collider2D* CollisionSystem::OverlapBox(Vec2 center, Vec2 size, float angleDeg, int layerMask) {
    Aabb bounds;
    OrientedBox query = MakeBox(center, size, angleDeg, bounds);
    Collider2D* best = nullptr;
    float bestZ = 0;
    VisitOverlaps(query, bounds, layerMask, [&](BoxCollider2D* c) {
        float z = c->sceneObject().transform().position().z;
        // Lowest z wins, using the transform's current z rather than snapshot data; on a tie the
        // first one visited stays.
        if (!best || z < bestZ) {
            best = c;
            bestZ = z;
        }
    });
    return best;
}

size_t CollisionSystem::OverlapBoxNonAlloc(Vec2 center, Vec2 size, float angleDeg,
                                           std::vector<Collider2D*>& results, int layerMask) {
    results.clear();
    Aabb bounds;
    OrientedBox query = MakeBox(center, size, angleDeg, bounds);
    VisitOverlaps(query, bounds, layerMask, [&](BoxCollider2D* c) { results.push_back(c); });
    return results.size();
}

std::vector<Collider2D*> CollisionSystem::OverlapBoxAll(Vec2 center, Vec2 size, float angleDeg,
                                                        int layerMask) {
    std::vector<Collider2D*> results;
    OverlapBoxNonAlloc(center, size, angleDeg, results, layerMask);
    return results;
}

RayHit CollisionSystem::Raycast(Vec2 origin, Vec2 direction, float distance, int layerMask) {
    RayHit hit;
    Vec2 dir = direction.Normalized();
    // The negated test also catches a NaN distance, which fails the comparison. An infinite
    // distance passes and is cut below.
    if (dir == Vec2{} || !(distance >= 0.f) || !std::isfinite(origin.x) || !std::isfinite(origin.y))
        return hit;

    // A long or unbounded ray is cut where it has passed everything there is, which keeps the
    // segment short enough for exact fractions.
    float length = distance;
    if (length > 1000.f) {
        Aabb all = Extent();
        for (uint32_t id : fresh_)
            if (BoxCollider2D* c = Resolve(id)) all = Union(all, ComputeWorldBox(*c).aabb);
        if (!(all.minX <= all.maxX)) return hit;  // nothing registered
        // dx and dy reach the farthest edges, so the length covers the farthest corner plus 1.
        // From (0, 0), with everything between (10, -5) and (300, 400), it is sqrt(90000 + 160000)
        // + 1 = 501.
        float dx = std::max(std::fabs(all.minX - origin.x), std::fabs(all.maxX - origin.x));
        float dy = std::max(std::fabs(all.minY - origin.y), std::fabs(all.maxY - origin.y));
        length = std::min(length, std::sqrt(dx * dx + dy * dy) + 1.f);
    }
    Vec2 end = origin + dir * length;
    Aabb bounds{std::min(origin.x, end.x), std::min(origin.y, end.y), std::max(origin.x, end.x),
                std::max(origin.y, end.y)};

    float best = std::numeric_limits<float>::infinity();
    auto consider = [&](BoxCollider2D* c, const OrientedBox& shape) {
        float along;
        Vec2 normal;
        // RayEntersBox finds no entry for a start inside, so with the flag off such a box is
        // passed over. With it on, the hit lies at distance 0 and its normal faces back along the
        // ray.
        if (queriesStartInColliders && BoxContains(shape, origin)) {
            along = 0.f;
            normal = -dir;
        } else {
            float fraction;
            if (!RayEntersBox(shape, origin, end, fraction, normal)) return;
            along = fraction * length;
        }
        if (along < best) {
            best = along;
            hit.collider = c;
            hit.normal = normal;
        }
    };
    auto mask = static_cast<uint32_t>(layerMask);
    ForEachLayer(presentLayers_ & mask, [&](int layer) {
        EnsureGrid(layer);
        grids_[static_cast<size_t>(layer)].Query(bounds, aabbs_.data(), [&](uint32_t i) {
            if (BoxCollider2D* c = Resolve(snapIds_[i])) consider(c, ShapeAt(i));
        });
    });
    for (uint32_t id : fresh_) {
        BoxCollider2D* c = Resolve(id);
        if (!c || !(mask & (1u << c->sceneObject().layer()))) continue;
        WorldBox w = ComputeWorldBox(*c);
        if (w.aabb.Overlaps(bounds)) consider(c, w.shape);
    }
    if (!hit.collider) return hit;
    hit.distance = best;
    hit.point = origin + dir * best;
    // Relative to the distance asked for, not to the cut segment: a hit at 100 with distance 2000
    // gives 0.05, even if the ray was cut to 501. An infinite or zero distance gives 0.
    hit.fraction = std::isfinite(distance) && distance > 0.f ? best / distance : 0.f;
    return hit;
}

}  // namespace engine
