/*
 * Keeps the scene objects alive, indexed and ticking, and runs one frame at a time through Step. A
 * new object is entered in the tag and name buckets and its components in per-type, tick and GUI
 * lists; each entry remembers its own position, so removal needs no search. Creation hooks run
 * once a tree is built, activation waits in a queue for the next RunActivations, and destruction
 * waits in another for EndOfFrame. Destroyed objects and component memory go to spare lists that
 * creation draws from first. Ids carry a slot, a generation and a world serial, so a stale one
 * resolves to null.
 */
#include "engine/scene/World.h"

#include <algorithm>
#include <stdexcept>
#include <typeindex>

#include "engine/scene/Template.h"

namespace engine {

namespace {
// Raised before use, so the first world gets serial 1.
uint32_t g_lastWorldSerial = 0;
// BucketOf returns a reference, so its empty answer has to outlive the call.
const std::vector<SceneObject*> kNoObjects;
}  // namespace

// The counter is shared by all worlds and only goes up, so a slot number means the same thing in
// each of them.
size_t detail::NewSystemSlot() {
    static size_t next = 0;
    return next++;
}

World::World() : serial_(++g_lastWorldSerial) {
    names_.Intern("Untagged");  // id 0, every new object's tag
    // A new world hides the one that was current; the destructor brings that one back.
    previous_ = current_;
    current_ = this;
}

// Only roots are passed to DestroyNow, since it takes the children along.
World::~World() {
    // Objects go first, with their lifecycle calls, while the subsystems still exist.
    for (const std::unique_ptr<SceneObject>& g : objects_)
        if (!g->transform().parent()) DestroyNow(*g);
    spareObjects_.clear();
    // These blocks hold no components any more: RetireComponent has already run their destructors,
    // so only the raw memory is given back, with the size it recorded.
    for (SpareComponents& spares : spareComponents_)
        for (void* memory : spares.memory) Component::operator delete(memory, spares.size);
    spareComponents_.clear();
    if (current_ == this) current_ = previous_;
    // Systems go newest first. Each is taken out of the slot table and the list before `last`
    // destroys it at the end of the turn, so its destructor can still find older systems but no
    // longer itself.
    while (!systems_.empty()) {
        std::unique_ptr<WorldSystem> last = std::move(systems_.back().system);
        systemSlots_[systems_.back().slot] = nullptr;
        systems_.pop_back();
    }
}

// Never returns; the reference type only lets Current() use the call as one branch of its
// conditional.
World& World::NoCurrentWorld() {
    throw std::logic_error("no current world");
}

// ---- objects ------------------------------------------------------------------------------------

SceneObject& World::CreateUnbuilt(std::string name) {
    const SlotId slot = objects_.Add();
    // Recycled slots lie scattered: the one a few creations ahead is fetched now, for writing.
    if (const void* upcoming = objects_.UpcomingSlot(kSpareAhead)) __builtin_prefetch(upcoming, 1);
    ++createdCount_;
    const ObjectId id{slot.index, slot.generation, serial_};
    std::unique_ptr<SceneObject>& owned = objects_[slot.index];
    if (spareObjects_.empty()) {
        owned = std::make_unique<SceneObject>(*this, id, std::move(name));
    } else {
        // Built anew in the memory of a destroyed one; only its empty component list's buffer stays.
        owned = std::move(spareObjects_.back());
        spareObjects_.pop_back();
        PrefetchSpare();
        // Retire emptied this list but kept its capacity. It is carried around the rebuild and put
        // back last, which would drop any component the constructor had added.
        std::vector<std::unique_ptr<Component>> components = std::move(owned->components_);
        std::destroy_at(owned.get());
        std::construct_at(owned.get(), *this, id, std::move(name));
        owned->components_ = std::move(components);
    }
    SceneObject& obj = *owned;
    // While this is set, OnComponentAdded indexes new components but runs no hook on them;
    // RunCreation or CreateObject clears it.
    obj.building_ = true;
    obj.nameId_ = names_.Intern(obj.name_);
    AddToBucket(tagIndex_, obj.tagId_, obj, obj.tagSlot_);
    AddToBucket(nameIndex_, obj.nameId_, obj, obj.nameSlot_);
    return obj;
}

// The C++ type must match the registered one exactly: an unregistered subclass reports its base's
// TypeInfo but may need more room than the spare has. The most recently freed block is handed out
// first.
void* World::TakeSpareComponent(const TypeInfo& type, std::type_index cppType) {
    if (cppType != type.cppType() || !type.reusable() || type.id() >= spareComponents_.size()) return nullptr;
    std::vector<void*>& spares = spareComponents_[type.id()].memory;
    if (spares.empty()) return nullptr;
    void* memory = spares.back();
    spares.pop_back();
    // With ten blocks left this fetches index 6, which the fourth call from now will take.
    if (spares.size() > kSpareAhead) __builtin_prefetch(spares[spares.size() - kSpareAhead], 1);
    return memory;
}

// Spares were last touched a frame ago: the one a few creations ahead is fetched now, for writing.
void World::PrefetchSpare() const {
    // Below kSpareAhead entries the unsigned subtraction on the next line would wrap around.
    if (spareObjects_.size() <= kSpareAhead) return;
    const char* next = reinterpret_cast<const char*>(spareObjects_[spareObjects_.size() - kSpareAhead].get());
    // The object spans several 64-byte steps and is rewritten whole, so each step is fetched.
    for (size_t line = 0; line < sizeof(SceneObject); line += 64) __builtin_prefetch(next + line, 1);
}

// Component destructors run here, but the SceneObject itself stays constructed, with its old
// fields, until CreateUnbuilt rebuilds it. Past kMaxSpares the pointer is not stored and the
// object is freed on return.
void World::Retire(std::unique_ptr<SceneObject> object) {
    for (std::unique_ptr<Component>& c : object->components_) RetireComponent(c.release());
    object->components_.clear();
    if (spareObjects_.size() < kMaxSpares) spareObjects_.push_back(std::move(object));
}

void World::RetireComponent(Component* c) {
    // Read before the destructor runs, because the component cannot be asked for its type
    // afterwards.
    const TypeInfo& type = c->Type();
    // Blocks are pooled by type id and must all have the registered size, so a type that is not
    // reusable or an unregistered subclass is deleted the ordinary way.
    if (!type.reusable() || std::type_index(typeid(*c)) != type.cppType()) {
        delete c;
        return;
    }
    // The Component part need not sit at the start of the object, and this cast needs a living
    // object, so it has to come before the destructor call.
    void* memory = dynamic_cast<void*>(c);  // where the whole object starts
    c->~Component();
    if (spareComponents_.size() <= type.id()) spareComponents_.resize(type.id() + 1);
    SpareComponents& spares = spareComponents_[type.id()];
    spares.size = type.instanceSize();
    if (spares.memory.size() >= kMaxSpares) {
        Component::operator delete(memory, spares.size);
        return;
    }
    spares.memory.push_back(memory);
}

// Building ends before the caller gets the object, so components added to it later run OnCreate at
// once while it is active.
SceneObject& World::CreateObject(std::string name) {
    SceneObject& obj = CreateUnbuilt(std::move(name));
    obj.building_ = false;
    return obj;
}

SceneObject* World::Instantiate(const Template& t, std::optional<Vec3> position, std::optional<Vec3> euler,
                                Transform* parent) {
    SceneObject& root = t.Build(*this, parent);
    // Placement comes before RunCreation so that OnCreate and OnEnabled already see the final
    // position and rotation.
    if (position) root.transform().SetPosition(*position);
    if (euler) root.transform().SetEulerAngles(*euler);
    RunCreation(root);
    return &root;
}

// The serial rejects ids from another world, whose index and generation could match here by
// chance; the generation rejects ids of objects already removed from their slot.
SceneObject* World::Get(ObjectId id) const {
    if (id.world != serial_) return nullptr;
    const std::unique_ptr<SceneObject>* object = objects_.Get({id.index, id.generation});
    return object ? object->get() : nullptr;
}

std::vector<SceneObject*> World::RootObjects() const {
    std::vector<SceneObject*> roots;
    for (const std::unique_ptr<SceneObject>& g : objects_)
        if (!g->transform().parent()) roots.push_back(g.get());
    return roots;
}

// Builds `count` trees for real and destroys them again, which leaves their memory in the spare
// lists and the indexes grown. The building flag is never cleared, so no component counts as
// created and DestroyNow calls no hooks.
void World::Reserve(const Template& t, size_t count) {
    if (inFrame_) throw std::logic_error("World::Reserve inside a frame");
    const uint64_t created = createdCount_;
    std::vector<ObjectId> built;
    built.reserve(count);
    size_t components = 0;
    // All at once, so every index grows to hold them beside the live objects.
    for (size_t i = 0; i < count; ++i) {
        SceneObject& root = t.Build(*this, nullptr);
        built.push_back(root.id());
        components += root.components_.size();
    }
    for (ObjectId id : built) DestroyNow(*Get(id));  // never created: no hook runs, memory goes spare
    // The trial objects went through CreateUnbuilt, which counted them; the running total is put
    // back.
    createdCount_ = created;
    destroyQueue_.reserve(objects_.liveCount() + count);
    activationQueue_.reserve(activationQueue_.size() + components);
}

// The delay counts in clock_.time. At time 10 with delay 0.5 the due time is 10.5: a frame ending
// at 10.48 leaves the object alone, one ending at 10.52 destroys it. A zero or negative delay
// queues it for the end of this frame.
void World::Destroy(SceneObject& object, float delay) {
    if (delay > 0.f) {
        delayedDestroy_.push_back({object.id(), clock_.time + delay});
        return;
    }
    MarkDestroyed(object);
}

// Queues the object ahead of its children, and the flag keeps it from being queued twice.
// DestroyNow on the parent takes the children too, so their own entries later resolve to null and
// are skipped.
void World::MarkDestroyed(SceneObject& object) {
    if (object.destroying_) return;
    object.destroying_ = true;
    destroyQueue_.push_back(object.id());
    if (!object.hasChildren_) return;
    for (Transform* child : object.transform().children()) MarkDestroyed(child->sceneObject());
}

void World::SurviveSceneLoads(SceneObject& object) {
    // UnloadScene tests only roots, so the mark goes on the root, and asking for a child keeps its
    // whole tree.
    object.transform().root().sceneObject().scene_ = kSurvivorScene;
}

void World::AddToBucket(BucketIndex& index, uint32_t key, SceneObject& object, uint32_t& slot) {
    if (index.size() <= key) index.resize(key + 1);
    Bucket& b = index[key];
    slot = static_cast<uint32_t>(b.size());
    b.push_back(&object);
}

// The last entry fills the gap: removing slot 1 from A, B, C, D leaves A, D, C, and D's stored
// slot becomes 1. Bucket order is therefore not creation order. If the object is itself the last,
// it is written over itself and popped.
void World::RemoveFromBucket(BucketIndex& index, uint32_t key, uint32_t slot, bool isTag) {
    Bucket& b = index[key];
    SceneObject* moved = b.back();
    b[slot] = moved;
    (isTag ? moved->tagSlot_ : moved->nameSlot_) = slot;
    b.pop_back();
}

void World::ReindexTag(SceneObject& object) {
    // Must come before tagId_ changes, since the old id says which bucket the object is still in;
    // tag_ already holds the new text.
    RemoveFromBucket(tagIndex_, object.tagId_, object.tagSlot_, true);
    object.tagId_ = names_.Intern(object.tag_);
    AddToBucket(tagIndex_, object.tagId_, object, object.tagSlot_);
}

void World::ReindexName(SceneObject& object) {
    RemoveFromBucket(nameIndex_, object.nameId_, object.nameSlot_, false);
    object.nameId_ = names_.Intern(object.name_);
    AddToBucket(nameIndex_, object.nameId_, object, object.nameSlot_);
}

// ---- lifecycle ----------------------------------------------------------------------------------

void World::OnComponentAdded(Component& c) {
    uint32_t type = c.Type().id();
    if (typeIndex_.size() <= type) typeIndex_.resize(type + 1);
    c.typeSlot_ = static_cast<uint32_t>(typeIndex_[type].size());
    typeIndex_[type].push_back(&c);
    // The TypeInfo of an unregistered subclass describes its base and cannot tell which hooks the
    // subclass overrides, so such a component goes into both the tick and the GUI list.
    bool unregisteredSubclass = std::type_index(typeid(c)) != c.Type().cppType();
    if (c.Type().ticks() || unregisteredSubclass) {
        c.tickSlot_ = static_cast<uint32_t>(tickList_.size());
        tickList_.push_back(&c);
    }
    if (c.Type().drawsGui() || unregisteredSubclass) {
        c.guiSlot_ = static_cast<uint32_t>(guiList_.size());
        guiList_.push_back(&c);
    }
    SceneObject& obj = c.sceneObject();
    // Hooks are only put off here: RunCreation runs them when the tree is complete,
    // OnActiveChanged when an inactive object is switched on.
    if (obj.building_ || !obj.activeInHierarchy()) return;
    RunOnCreate(c);
    QueueActivation(c);
}

void World::RunOnCreate(Component& c) {
    if (c.created_) return;
    // Set before the call, so that if OnCreate leads back here the hook does not run a second
    // time.
    c.created_ = true;
    c.OnCreate();
    // Tested after OnCreate, which may have disabled the component or its object.
    if (c.enabled_ && c.sceneObject().activeInHierarchy()) c.OnEnabled();
}

// Needs no check by callers: a component that is already activated, already queued or not active
// is left out. The queue holds handles because a component can be destroyed before its turn.
void World::QueueActivation(Component& c) {
    if (c.activated_ || c.activationQueued_ || !c.isActiveAndEnabled()) return;
    c.activationQueued_ = true;
    activationQueue_.emplace_back(&c);
}

void World::RunCreation(SceneObject& root) {
    if (root.transform().children().empty()) {
        RunCreationOf(root);  // the common case, without a list
        return;
    }
    std::vector<SceneObject*> order{&root};
    // The list grows while it is walked, which gives breadth-first order: each parent comes before
    // its children.
    for (size_t i = 0; i < order.size(); ++i)
        for (Transform* child : order[i]->transform().children()) order.push_back(&child->sceneObject());
    // The flag is cleared on the whole tree before any hook runs. If the root's OnCreate adds a
    // component to a child, that component is created at once, and created_ makes the child's own
    // turn skip it.
    for (SceneObject* obj : order) obj->building_ = false;
    for (SceneObject* obj : order) RunCreationOf(*obj);
}

void World::RunCreationOf(SceneObject& obj) {
    obj.building_ = false;
    if (!obj.activeInHierarchy()) return;
    // By index, because OnCreate may add components to this object and move the list.
    for (size_t i = 0; i < obj.components_.size(); ++i) {
        Component& c = *obj.components_[i];
        RunOnCreate(c);
        QueueActivation(c);
    }
}

// A component switched on for the first time gets OnCreate, and RunOnCreate calls OnEnabled
// itself; one created earlier gets only OnEnabled. OnActivate is not repeated, since
// QueueActivation refuses activated components.
void World::OnActiveChanged(SceneObject& object, bool nowActive) {
    for (size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        if (nowActive) {
            if (!c.created_) {
                RunOnCreate(c);
            } else if (c.enabled_) {
                c.OnEnabled();
            }
            QueueActivation(c);
        } else {
            if (c.created_ && c.enabled_) c.OnDisabled();
            routines_.StopAll(c);  // an inactive object runs no routines, and they do not resume
        }
    }
    for (Transform* child : object.transform().children()) {
        SceneObject& g = child->sceneObject();
        // A child switched off by itself was inactive before and stays so, and its whole subtree
        // is skipped.
        if (g.activeSelf_) OnActiveChanged(g, nowActive);
    }
}

void World::RunActivations() {
    // The size is read each turn, so components queued by an OnActivate start in this same pass.
    for (size_t i = 0; i < activationQueue_.size(); ++i) {
        Component* c = activationQueue_[i].get();
        if (!c) continue;
        // Cleared before the tests, so a component skipped for being inactive can be queued again
        // when it is switched on.
        c->activationQueued_ = false;
        // An object destroyed before its first frame never starts.
        if (c->activated_ || !c->isActiveAndEnabled() || c->sceneObject().destroying()) continue;
        c->activated_ = true;
        c->OnActivate();
    }
    activationQueue_.clear();
}

void World::RunTicks() {
    // Fixed at the start, so components added by an OnTick first tick next frame. The list must
    // not shrink during the loop, which is why destruction has to stay deferred to EndOfFrame.
    size_t count = tickList_.size();
    // Components lie scattered in memory: fetch each one, then its object, well before its turn,
    // far enough ahead to cover a miss to main memory (a large crowd does not stay cached).
    constexpr size_t kComponentAhead = 64, kObjectAhead = 32;
    for (size_t i = 0; i < count; ++i) {
        if (i + kComponentAhead < count) __builtin_prefetch(tickList_[i + kComponentAhead]);
        // Reading owner_ touches the component itself, which the line above fetched 32 turns
        // earlier.
        if (i + kObjectAhead < count) __builtin_prefetch(tickList_[i + kObjectAhead]->owner_);
        Component* c = tickList_[i];
        if (c->activated_ && c->isActiveAndEnabled()) c->OnTick();
    }
}

void World::RunImmediateGui() {
    size_t count = guiList_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = guiList_[i];
        if (c->activated_ && c->isActiveAndEnabled()) c->OnImmediateGui();
    }
}

// ---- destruction --------------------------------------------------------------------------------

void World::DestroyNow(SceneObject& object) {
    if (object.hasChildren_) {
        std::vector<Transform*> children = object.transform().children();  // they leave it as they go
        for (Transform* child : children) DestroyNow(child->sceneObject());
    }

    // Read once, before the hooks run, so each component is judged by the same state.
    bool active = object.activeInHierarchy();
    for (size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        if (c.created_ && c.enabled_ && active) c.OnDisabled();
    }
    for (size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        if (c.created_) c.OnDestroyed();
    }
    for (auto& cp : object.components_) {
        Component& c = *cp;
        routines_.ForgetOwner(c);
        auto& bucket = typeIndex_[c.Type().id()];
        // Same fill-from-the-end removal as in the buckets; the moved component must learn its new
        // slot or its own removal would hit the wrong entry.
        bucket[c.typeSlot_] = bucket.back();
        bucket[c.typeSlot_]->typeSlot_ = c.typeSlot_;
        bucket.pop_back();
        RemoveFromList(tickList_, c.tickSlot_, &Component::tickSlot_);
        RemoveFromList(guiList_, c.guiSlot_, &Component::guiSlot_);
    }
    object.transform().DetachFromParent();
    RemoveFromBucket(tagIndex_, object.tagId_, object.tagSlot_, true);
    RemoveFromBucket(nameIndex_, object.nameId_, object.nameSlot_, false);

    const ObjectId id = object.id();
    // From here the id no longer resolves, though the pointer stays in the slot until the next
    // line moves it out. Component destructors thus run when Get already returns null for their
    // object.
    objects_.Remove({id.index, id.generation});
    Retire(std::move(objects_[id.index]));  // its components are destroyed here, after the bookkeeping
}

// What destroying the objects a few places ahead in the queue reads: the object, its component
// list and the components, fetched in stages so each reads what the one before fetched.
// Always inlined: out of line it has no effect the compiler can see, and the call is dropped.
[[gnu::always_inline]] inline void World::PrefetchDoomed(size_t at) const {
    // At queue position 0 this fetches the slot of entry 64, the object of entry 48, the list of
    // entry 32 and the components of entry 16, so each stage has 16 turns to arrive before the
    // next reads it.
    constexpr size_t kSlots = 64, kObjects = 48, kLists = 32, kComponents = 16;
    // The slot is what Get reads first; slots are never given back, so the index is in range.
    if (at + kSlots < destroyQueue_.size()) __builtin_prefetch(&objects_[destroyQueue_[at + kSlots].index]);
    auto doomed = [&](size_t k) { return k < destroyQueue_.size() ? Get(destroyQueue_[k]) : nullptr; };
    if (const SceneObject* g = doomed(at + kObjects)) {
        __builtin_prefetch(g);
        __builtin_prefetch(&g->id_);  // the line of the bookkeeping and the component list
    }
    if (const SceneObject* g = doomed(at + kLists)) __builtin_prefetch(g->components_.data());
    if (const SceneObject* g = doomed(at + kComponents))
        for (const auto& c : g->components_) __builtin_prefetch(c.get());
}

void World::RemoveFromList(std::vector<Component*>& list, uint32_t slot, uint32_t Component::*slotField) {
    // UINT32_MAX marks a component that was never put in this list.
    if (slot == UINT32_MAX) return;
    list[slot] = list.back();
    list[slot]->*slotField = slot;
    list.pop_back();
}

void World::EndOfFrame() {
    if (!delayedDestroy_.empty()) {
        // Entries not yet due move to the front and stay; the due ones at the back are cut off.
        // Partition does not keep their order, and objects that died in the meantime are skipped
        // by the Get below.
        auto due = std::partition(delayedDestroy_.begin(), delayedDestroy_.end(),
                                  [this](const Delayed& d) { return d.at > clock_.time; });
        std::vector<Delayed> now(due, delayedDestroy_.end());
        delayedDestroy_.erase(due, delayedDestroy_.end());
        for (const Delayed& d : now)
            if (SceneObject* g = Get(d.id)) MarkDestroyed(*g);
    }
    // OnDestroyed may destroy more objects: they go in the same frame.
    for (size_t i = 0; i < destroyQueue_.size(); ++i) {
        PrefetchDoomed(i);
        if (SceneObject* g = Get(destroyQueue_[i])) DestroyNow(*g);
    }
    destroyQueue_.clear();

    if (pendingScene_) {
        std::string name = std::move(*pendingScene_);
        // Cleared before loading, so a LoadScene call made by the builder or a hook is kept as a
        // new request for the end of the next frame.
        pendingScene_.reset();
        LoadSceneNow(name);
    }
    // Slots are reused only after the frame they were freed in, so the collision pass never
    // mistakes a new object for the one it replaced.
    objects_.Recycle();
}

// ---- queries ------------------------------------------------------------------------------------

const World::Bucket& World::BucketOf(const BucketIndex& index, std::string_view key) const {
    uint32_t id = names_.Find(key);
    // Tags and names share one id table, so a word used only as an object name can have an id past
    // the end of the tag index.
    return id < index.size() ? index[id] : kNoObjects;
}

// Returns the live bucket, not a copy: it changes whenever an object gains or loses the tag or is
// destroyed.
const std::vector<SceneObject*>& World::AllWithTag(std::string_view tag) const {
    return BucketOf(tagIndex_, tag);
}

SceneObject* World::FindWithTag(std::string_view tag) const {
    for (SceneObject* g : AllWithTag(tag))
        if (g->activeInHierarchy()) return g;
    return nullptr;
}

std::vector<SceneObject*> World::FindAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    for (SceneObject* g : AllWithTag(tag))
        if (g->activeInHierarchy()) out.push_back(g);
    return out;
}

size_t World::CountWithTag(std::string_view tag) const {
    return AllWithTag(tag).size();
}

std::map<std::string, size_t> World::CountPerTag() const {
    std::map<std::string, size_t> out;
    // Ids that belong only to object names have empty tag buckets, or none, and are left out.
    for (uint32_t id = 0; id < tagIndex_.size(); ++id)
        if (!tagIndex_[id].empty()) out[names_.Text(id)] = tagIndex_[id].size();
    return out;
}

// For "Ship/Gun/Muzzle" the name index is asked for "Ship", and "Gun/Muzzle" is looked up below
// each active root of that name until one has it. Without a slash `first` is the whole text, and
// an active object at any depth matches.
SceneObject* World::Find(std::string_view nameOrPath) const {
    size_t slash = nameOrPath.find('/');
    std::string_view first = nameOrPath.substr(0, slash);
    for (SceneObject* g : BucketOf(nameIndex_, first)) {
        if (!g->activeInHierarchy()) continue;
        if (slash == std::string_view::npos) return g;
        if (g->transform().parent()) continue;
        if (Transform* t = g->transform().Find(nameOrPath.substr(slash + 1))) return &t->sceneObject();
    }
    return nullptr;
}

size_t World::CountOfType(const TypeInfo& type) const {
    size_t n = 0;
    for (const TypeInfo* t : type.selfAndDerived())
        if (t->id() < typeIndex_.size()) n += typeIndex_[t->id()].size();
    return n;
}

Component* World::FindFirstOfType(const TypeInfo& type, bool includeInactive) const {
    for (const TypeInfo* t : type.selfAndDerived()) {
        if (t->id() >= typeIndex_.size()) continue;
        for (Component* c : typeIndex_[t->id()])
            if (includeInactive || c->isActiveAndEnabled()) return c;
    }
    return nullptr;
}

void World::ForEachOfType(const TypeInfo& type, bool includeInactive,
                          const std::function<void(Component*)>& fn) const {
    for (const TypeInfo* t : type.selfAndDerived()) {
        if (t->id() >= typeIndex_.size()) continue;
        const auto& bucket = typeIndex_[t->id()];
        for (size_t i = 0; i < bucket.size(); ++i)
            if (includeInactive || bucket[i]->isActiveAndEnabled()) fn(bucket[i]);
    }
}

// ---- scenes -------------------------------------------------------------------------------------

void World::LoadScene(std::string_view name) {
    // Only records the request; a later call in the same frame replaces it.
    pendingScene_ = std::string(name);
}

void World::LoadScene(int buildIndex) {
    // An index out of range is ignored, and a request made earlier stays in place.
    if (buildIndex < 0 || buildIndex >= static_cast<int>(buildScenes_.size())) return;
    pendingScene_ = buildScenes_[static_cast<size_t>(buildIndex)];
}

void World::UnloadScene() {
    std::vector<SceneObject*> roots;
    for (const std::unique_ptr<SceneObject>& g : objects_)
        if (!g->transform().parent() && g->scene_ != kSurvivorScene) roots.push_back(g.get());
    // The roots were collected first because DestroyNow removes entries from objects_ and runs
    // hooks.
    for (SceneObject* g : roots) DestroyNow(*g);
    activationQueue_.clear();
    // Survivors keep their timed destructions; only entries whose object is gone are dropped.
    delayedDestroy_.erase(std::remove_if(delayedDestroy_.begin(), delayedDestroy_.end(),
                                         [this](const Delayed& d) { return !IsAlive(d.id); }),
                          delayedDestroy_.end());
}

bool World::LoadSceneNow(std::string_view name) {
    // Without a builder nothing is unloaded and the active scene stays as it is.
    if (!sceneBuilder_) return false;
    UnloadScene();
    std::string key(name);
    auto it = std::find(buildScenes_.begin(), buildScenes_.end(), key);
    // Set between unloading and building: hooks of the old objects still read the old scene, those
    // of the new ones the new scene. The index is -1 for a name not among the build scenes.
    activeScene_ = {key, it == buildScenes_.end() ? -1 : static_cast<int>(it - buildScenes_.begin())};
    return sceneBuilder_(*this, key);
}

// ---- frame loop ---------------------------------------------------------------------------------

void World::Step(float unscaledDt, double realNow) {
    World* saved = current_;
    // Class-wide shortcuts called from hooks must reach the world being stepped, even if another
    // one was current.
    current_ = this;
    // Stays set through EndOfFrame, so a scene builder run by a requested load cannot call
    // Reserve.
    inFrame_ = true;
    // A negative realNow means none was given: with realTime 12 and a step of 0.5 the clock is
    // told 12.5.
    clock_.Advance(unscaledDt, realNow < 0 ? clock_.realTime + unscaledDt : realNow);
    RunSystems(&WorldSystem::OnFrameStart);
    // Objects made last frame start before their first collision pass, so a contact always
    // sees an activated object; those made by contact callbacks start right after it.
    RunActivations();
    RunSystems(&WorldSystem::OnCollisionPass);
    // Activates what the collision pass created, so that it can already tick in this frame;
    // objects created by ticks or routines wait for the next Step.
    RunActivations();
    RunTicks();
    routines_.Run(clock_);
    RunSystems(&WorldSystem::OnAfterRoutines);
    RunSystems(&WorldSystem::OnDraw);
    EndOfFrame();
    inFrame_ = false;
    current_ = saved;
}

// ---- systems ------------------------------------------------------------------------------------

void World::PutSystem(size_t slot, std::unique_ptr<WorldSystem> system) {
    if (systemSlots_.size() <= slot) systemSlots_.resize(slot + 1, nullptr);
    // The table points to the new system before the old one is destroyed, so lookups made by the
    // old one's destructor find its successor. A replacement also keeps its predecessor's place in
    // the phase order.
    systemSlots_[slot] = system.get();
    for (SystemEntry& e : systems_)
        if (e.slot == slot) {
            std::swap(e.system, system);  // the one it replaces goes when this returns
            return;
        }
    systems_.push_back({slot, std::move(system)});
}

void World::RunSystems(void (WorldSystem::*phase)(World&)) {
    // By index: a phase may make systems.
    for (size_t i = 0; i < systems_.size(); ++i) (systems_[i].system.get()->*phase)(*this);
}

// ---- class-wide shortcuts -------------------------------------------------------------------------

SceneObject* Instantiate(const Template* t, std::optional<Vec3> position, std::optional<Vec3> euler,
                         Transform* parent) {
    // Tested before Current(), so a null template returns null even when there is no world; the
    // two shortcuts below treat a null object likewise.
    if (!t) return nullptr;
    return World::Current().Instantiate(*t, position, euler, parent);
}

void Destroy(SceneObject* object, float delay) {
    if (object) World::Current().Destroy(*object, delay);
}

void SurviveSceneLoads(SceneObject* object) {
    if (object) World::Current().SurviveSceneLoads(*object);
}

}  // namespace engine
