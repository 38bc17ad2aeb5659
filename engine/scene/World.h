#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/SlotPool.h"
#include "engine/scene/Clock.h"
#include "engine/scene/NameTable.h"
#include "engine/scene/RoutineScheduler.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/WorldSystem.h"

namespace engine {

class AssetDatabase;
class AudioBackend;
class Input;
class CollisionSystem;
class Platform;
class RenderBackend;
class Template;
class TweenManager;

struct SceneInfo {
    std::string name;
    int buildIndex = -1;
};

// Builds a scene's objects into the world; supplied by the asset database.
using SceneBuilder = std::function<bool(class World&, const std::string& name)>;

// The engine's root: owns the scene objects, the frame clock, the routines and the systems that the
// modules above the scene add, and runs the frame loop. One world is current at a time; class-wide
// facades (Time, Input, ...) use it.
class World {
public:
    World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    ~World();

    // Inline: game code asks for the clock and the current world every frame tick.
    static World& Current() { return current_ ? *current_ : NoCurrentWorld(); }
    static World* CurrentOrNull() { return current_; }

    // ---- objects ----------------------------------------------------------------------------
    SceneObject& CreateObject(std::string name = "SceneObject");
    SceneObject* Instantiate(const Template& t, std::optional<Vec3> position = {},
                             std::optional<Vec3> euler = {}, Transform* parent = nullptr);
    SceneObject* Get(ObjectId id) const;
    bool IsAlive(ObjectId id) const { return Get(id) != nullptr; }
    // Takes effect at the end of the frame, or after `delay` scaled seconds.
    void Destroy(SceneObject& object, float delay = 0.f);
    // Makes room ahead for `count` more objects built from `t`: their memory, their components'
    // and the indexes' grow now, so that bursts up to that many creations and destructions touch
    // no allocator. Nothing is created (no hook runs, no query or count sees them). Outside a frame.
    void Reserve(const Template& t, size_t count);
    void SurviveSceneLoads(SceneObject& object);
    size_t objectCount() const { return objects_.liveCount(); }
    // Scene objects created since the world was made (a running total, for measurements).
    uint64_t createdCount() const { return createdCount_; }
    // Every live object without a parent, in creation-slot order (a walk: not for per-frame use).
    std::vector<SceneObject*> RootObjects() const;

    // ---- queries (served from indexes; inactive objects are skipped unless asked) -------------
    SceneObject* FindWithTag(std::string_view tag) const;
    std::vector<SceneObject*> FindAllWithTag(std::string_view tag) const;
    const std::vector<SceneObject*>& AllWithTag(std::string_view tag) const;  // includes inactive
    size_t CountWithTag(std::string_view tag) const;
    std::map<std::string, size_t> CountPerTag() const;  // non-empty tags only
    // By name, or by path "Root/Child/Leaf" from a root object.
    SceneObject* Find(std::string_view nameOrPath) const;

    template <class T>
    T* FindComponent(bool includeInactive = false) const {
        return static_cast<T*>(FindFirstOfType(T::StaticType(), includeInactive));
    }
    template <class T>
    std::vector<T*> FindComponents(bool includeInactive = false) const {
        std::vector<T*> out;
        ForEachOfType(T::StaticType(), includeInactive,
                      [&out](Component* c) { out.push_back(static_cast<T*>(c)); });
        return out;
    }
    // Number of live components of this type and its subclasses, inactive included. O(subtypes).
    template <class T>
    size_t CountOfType() const {
        return CountOfType(T::StaticType());
    }
    size_t CountOfType(const TypeInfo& type) const;
    Component* FindFirstOfType(const TypeInfo& type, bool includeInactive) const;
    void ForEachOfType(const TypeInfo& type, bool includeInactive,
                       const std::function<void(Component*)>& fn) const;

    // ---- scenes --------------------------------------------------------------------------------
    void SetBuildScenes(std::vector<std::string> names) { buildScenes_ = std::move(names); }
    const std::vector<std::string>& buildScenes() const { return buildScenes_; }
    void SetSceneBuilder(SceneBuilder builder) { sceneBuilder_ = std::move(builder); }
    // Loads at the end of the frame; objects marked to survive stay.
    void LoadScene(std::string_view name);
    void LoadScene(int buildIndex);
    // Loads now, outside the frame loop (start-up and tests).
    bool LoadSceneNow(std::string_view name);
    const SceneInfo& activeScene() const { return activeScene_; }
    // A load was asked for and happens at the end of this frame.
    bool sceneLoadPending() const { return pendingScene_.has_value(); }

    // ---- frame loop ----------------------------------------------------------------------------
    // One frame: input, pending starts, collision pass and contacts, starts of objects the
    // contacts made, updates, routines and invokes, tweens, drawing, then the end of frame
    // (destructions, then a requested scene load).
    void Step(float unscaledDt, double realNow = -1.0);
    void RunImmediateGui();  // OnImmediateGui of every active component; called by the drawing backend

    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }
    RoutineScheduler& routines() { return routines_; }

    // ---- systems -------------------------------------------------------------------------------
    // The system of type T, made on first use (from the world, or by default).
    template <class T>
    T& System();
    template <class T>
    T* FindSystem() const;
    // Puts `system` in the place of the T there was, if any.
    template <class T>
    T& SetSystem(std::unique_ptr<T> system);

    // The systems of the modules above the scene, declared here so that callers write
    // world.physics(). Each is defined by the module that owns it (engine/collision,
    // engine/tween, ...), which makes it on first use: the scene neither includes nor links them.
    CollisionSystem& physics();
    TweenManager& tweens();
    Input& input();
    Platform& platform();
    AudioBackend& audio();  // records what is played (HeadlessAudio) until a backend is set
    void SetAudio(std::unique_ptr<AudioBackend> audio);
    AssetDatabase* assets() const;
    void SetAssets(AssetDatabase* db);
    void SetRenderer(RenderBackend* renderer);  // not owned; null draws nothing
    RenderBackend* renderer() const;

    // ---- used by SceneObject and the loaders ----------------------------------------------------
    void OnComponentAdded(Component& c);
    void QueueActivation(Component& c);   // activation runs before the first frame tick
    void RunCreation(SceneObject& root);  // lifecycle of a freshly built object tree
    void OnActiveChanged(SceneObject& object, bool nowActive);
    void ReindexTag(SceneObject& object);  // after its tag_ changed
    void ReindexName(SceneObject& object);
    SceneObject& CreateUnbuilt(std::string name);  // no lifecycle calls until RunCreation
    // Memory a destroyed component of exactly this C++ type left, or null.
    void* TakeSpareComponent(const TypeInfo& type, std::type_index cppType);
    // Destroyed objects and component memory kept for reuse (for tests and measurements).
    size_t spareObjectCount() const { return spareObjects_.size(); }
    size_t spareComponentCount(const TypeInfo& type) const {
        return type.id() < spareComponents_.size() ? spareComponents_[type.id()].memory.size() : 0;
    }

private:
    using Bucket = std::vector<SceneObject*>;
    using BucketIndex = std::vector<Bucket>;  // by NameTable id

    void RunOnCreate(Component& c);
    void RunCreationOf(SceneObject& obj);  // one object of a tree whose building has ended
    void RunActivations();
    void RunTicks();
    void EndOfFrame();
    void MarkDestroyed(SceneObject& object);
    void DestroyNow(SceneObject& object);
    void PrefetchDoomed(size_t at) const;
    static void AddToBucket(BucketIndex& index, uint32_t key, SceneObject& object, uint32_t& slot);
    static void RemoveFromBucket(BucketIndex& index, uint32_t key, uint32_t slot, bool isTag);
    const Bucket& BucketOf(const BucketIndex& index, std::string_view key) const;
    void Retire(std::unique_ptr<SceneObject> object);
    void RetireComponent(Component* component);
    void UnloadScene();
    static void RemoveFromList(std::vector<Component*>& list, uint32_t slot, uint32_t Component::*slotField);
    WorldSystem* FindSystem(size_t slot) const {
        return slot < systemSlots_.size() ? systemSlots_[slot] : nullptr;
    }
    void PutSystem(size_t slot, std::unique_ptr<WorldSystem> system);
    void RunSystems(void (WorldSystem::*phase)(World&));

    SlotPool<std::unique_ptr<SceneObject>> objects_;  // a freed slot is recycled at the end of its frame

    NameTable names_;  // tags and names
    BucketIndex tagIndex_;
    BucketIndex nameIndex_;
    // A destroyed object's memory and that of its components are reused by the next ones made:
    // creating and destroying in steady state touches no allocator. A reused object is built as
    // a new one (fresh fields, new id, every hook), so nothing can tell it from one.
    static constexpr size_t kMaxSpares = 1 << 16;  // per kind; beyond, memory goes back
    static constexpr size_t kSpareAhead = 4;
    void PrefetchSpare() const;
    std::vector<std::unique_ptr<SceneObject>> spareObjects_;
    struct SpareComponents {
        std::size_t size = 0;  // of the type's instances
        std::vector<void*> memory;
    };
    std::vector<SpareComponents> spareComponents_;  // by type id
    std::vector<std::vector<Component*>> typeIndex_;
    uint64_t createdCount_ = 0;
    std::vector<Component*> tickList_;  // components that override OnTick
    std::vector<Component*> guiList_;   // components that override OnImmediateGui
    std::vector<Handle<Component>> activationQueue_;
    std::vector<ObjectId> destroyQueue_;
    struct Delayed {
        ObjectId id;
        double at;
    };
    std::vector<Delayed> delayedDestroy_;

    std::vector<std::string> buildScenes_;
    SceneBuilder sceneBuilder_;
    SceneInfo activeScene_;
    std::optional<std::string> pendingScene_;

    Clock clock_;
    RoutineScheduler routines_;
    struct SystemEntry {
        size_t slot;
        std::unique_ptr<WorldSystem> system;
    };
    std::vector<SystemEntry> systems_;       // in the order they were made
    std::vector<WorldSystem*> systemSlots_;  // by detail::SystemSlot<T>(), null where none
    [[noreturn]] static World& NoCurrentWorld();
    static inline World* current_ = nullptr;
    World* previous_ = nullptr;
    uint32_t serial_;  // tells this world's object ids from those of earlier worlds
    bool inFrame_ = false;
};

template <class T>
T* World::FindSystem() const {
    return static_cast<T*>(FindSystem(detail::SystemSlot<T>()));
}

template <class T>
T& World::SetSystem(std::unique_ptr<T> system) {
    static_assert(std::is_base_of_v<WorldSystem, T>);
    T& made = *system;
    PutSystem(detail::SystemSlot<T>(), std::move(system));
    return made;
}

template <class T>
T& World::System() {
    if (T* found = FindSystem<T>()) return *found;
    if constexpr (std::is_constructible_v<T, World&>)
        return SetSystem(std::make_unique<T>(*this));
    else
        return SetSystem(std::make_unique<T>());
}

// Class-wide shortcuts on the current world, as game code calls them.
SceneObject* Instantiate(const Template* t, std::optional<Vec3> position = {}, std::optional<Vec3> euler = {},
                         Transform* parent = nullptr);
void Destroy(SceneObject* object, float delay = 0.f);
void SurviveSceneLoads(SceneObject* object);

}  // namespace engine
