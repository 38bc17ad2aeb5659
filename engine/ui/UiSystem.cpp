#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Gui.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawContext.h"
#include "engine/ui/UiScreen.h"

namespace engine {

namespace {

uint64_t g_canvasChanges = 1;
bool g_verify = false;

struct Registration {
    const World* world;
    DrawListSourceId source;
    int users;
    // What the last layout saw that decides where a pointer lands (see UiSystem::generation).
    std::vector<uint32_t> seen;
    std::vector<uint32_t> seeing;
    uint64_t generation = 1;
    // The root canvases in drawing order, found again only after a canvas came or was switched
    // on, or an object changed parent (which may nest a canvas in another or hide it); one that
    // goes or is switched off just leaves the list.
    std::vector<Canvas*> roots;
    uint64_t rootsCanvasStamp = 0;
    uint64_t rootsHierarchyStamp = 0;
};
// Never destroyed: canvases of a world that outlives the statics still leave it.
std::vector<Registration>& Registrations() {
    static auto* list = new std::vector<Registration>;
    return *list;
}

Registration* Find(const World& world) {
    for (Registration& r : Registrations())
        if (r.world == &world) return &r;
    return nullptr;
}

// The values a pointer's ray cast depends on, in walk order: the graphics that stop a ray,
// the placement of every object from their canvas down to them, the canvases' order and their
// mapping to the screen. A subtree without such a graphic leaves nothing (health bars over
// moving enemies take no part).
class Seen {
public:
    explicit Seen(std::vector<uint32_t>* out) : out_(out) {}
    void Add(uint32_t v) { out_->push_back(v); }
    void Add(float v) { Add(std::bit_cast<uint32_t>(v)); }
    void Add(int v) { Add(static_cast<uint32_t>(v)); }
    void Add(const void* p) {
        auto v = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p));
        Add(static_cast<uint32_t>(v));
        Add(static_cast<uint32_t>(v >> 32));
    }
    void Add(Vec2 v) {
        Add(v.x);
        Add(v.y);
    }
    void Add(Vec3 v) {
        Add(v.x);
        Add(v.y);
        Add(v.z);
    }
    void Add(const Rect& r) {
        Add(Vec2{r.x, r.y});
        Add(Vec2{r.width, r.height});
    }

private:
    std::vector<uint32_t>* out_;
};

// The object's ray-cast targets; true if it has any.
bool SeeTargets(const SceneObject& g, Seen& seen) {
    bool any = false;
    for (const auto& c : g.components())
        if (c->enabled() && c->Type().IsA(Graphic::StaticType()) &&
            static_cast<const Graphic&>(*c).raycastTarget()) {
            seen.Add(c.get());
            any = true;
        }
    return any;
}

// Lays out the subtree; true if it holds a ray-cast target. What the ray cast depends on is
// written children first, so a subtree without targets costs nothing to leave out; each entry
// names its parent, which keeps the tree's shape in the record.
bool LayOutTree(SceneObject& g, const RectTransform* parent, Seen& seen) {
    // Every object the walk reads is watched, so that any change of it marks the tree.
    g.transform().Watch();
    if (!g.activeSelf()) return false;
    // One pass over the components finds both the rectangle and whether any graphic here stops
    // rays; a walk over a few hundred elements a frame notices the difference.
    RectTransform* rt = nullptr;
    bool target = false;
    for (const auto& c : g.components()) {
        const TypeInfo& type = c->Type();
        if (!rt && type.IsA(RectTransform::StaticType()))
            rt = static_cast<RectTransform*>(c.get());
        else if (!target && c->enabled() && type.IsA(Graphic::StaticType()))
            target = static_cast<const Graphic&>(*c).raycastTarget();
    }
    if (rt) rt->SyncUnder(parent);
    bool any = false;
    for (Transform* child : g.transform().children()) any = LayOutTree(child->sceneObject(), rt, seen) || any;
    if (!(target || any)) return false;
    SeeTargets(g, seen);
    const Transform& t = g.transform();
    seen.Add(&g);
    seen.Add(t.parent());
    seen.Add(t.localPosition());
    seen.Add(t.localEulerAngles());
    seen.Add(t.localScale());
    if (rt) seen.Add(rt->laidOutRect());
    return true;
}

// A root's placement on the screen: its world placement, and the camera's mapping for a
// world-space canvas.
void SeeRoot(Canvas& c, const RectTransform* rt, Seen& seen) {
    const Transform& t = c.transform();
    seen.Add(&c);
    seen.Add(static_cast<int>(c.renderMode));
    seen.Add(c.sortingOrder);
    seen.Add(t.position());
    seen.Add(t.eulerAngles());
    seen.Add(t.lossyScale());
    if (rt) seen.Add(rt->laidOutRect());
    if (c.isScreenSpace()) {
        seen.Add(UiScreen::Size(c.sceneObject().world()));
    } else if (Camera* cam = Camera::main()) {
        seen.Add(cam);
        seen.Add(cam->WorldToScreenPoint(t.position()));
        seen.Add(cam->WorldToScreenPoint(t.position() + Vec3{1, 1, 0}));
    }
}

}  // namespace

namespace {

struct Walker {
    std::function<void(Component&)> before;
    std::function<void(Component&)> after;

    void Visit(SceneObject& g) {
        if (!g.activeSelf()) return;
        // Components may add objects while drawing (not expected), so index by count.
        const auto& comps = g.components();
        for (size_t i = 0; i < comps.size(); ++i)
            if (comps[i]->enabled()) before(*comps[i]);
        for (size_t i = 0; i < g.transform().childCount(); ++i)
            Visit(g.transform().GetChild(i)->sceneObject());
        if (after)
            for (size_t i = 0; i < comps.size(); ++i)
                if (comps[i]->enabled()) after(*comps[i]);
    }
};

}  // namespace

namespace {

bool DrawsBefore(const Canvas* a, const Canvas* b) {
    if (a->isScreenSpace() != b->isScreenSpace()) return !a->isScreenSpace();
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->creationOrder() < b->creationOrder();
}

}  // namespace

void UiSystem::RootCanvasesInDrawOrder(World& world, std::vector<Canvas*>& roots) {
    roots.clear();
    world.ForEachOfType(Canvas::StaticType(), false, [&roots](Component* c) {
        auto* canvas = static_cast<Canvas*>(c);
        if (canvas->isRootCanvas()) roots.push_back(canvas);
    });
    std::sort(roots.begin(), roots.end(), DrawsBefore);
}

namespace {

// The kept list, found again only when the set of roots may have changed; a changed sorting
// order or render mode only sorts it again.
const std::vector<Canvas*>& CurrentRoots(World& world, Registration& reg) {
    if (reg.rootsCanvasStamp != g_canvasChanges || reg.rootsHierarchyStamp != Transform::hierarchyChanges()) {
        UiSystem::RootCanvasesInDrawOrder(world, reg.roots);
        reg.rootsCanvasStamp = g_canvasChanges;
        reg.rootsHierarchyStamp = Transform::hierarchyChanges();
    } else if (!std::is_sorted(reg.roots.begin(), reg.roots.end(), DrawsBefore)) {
        std::sort(reg.roots.begin(), reg.roots.end(), DrawsBefore);
    }
    if (g_verify) {
        std::vector<Canvas*> fresh;
        UiSystem::RootCanvasesInDrawOrder(world, fresh);
        if (fresh != reg.roots) {
            std::fprintf(stderr, "lazy layout: the list of root canvases is out of date\n");
            std::abort();
        }
    }
    return reg.roots;
}

// Layout and drawing run every frame; each walk keeps its list of canvases between frames rather
// than allocating one. A walk started from inside another (a ray cast from a draw hook) gets its
// own list.
class RootList {
public:
    explicit RootList(World& world) : list_(depth_ < kBuffers ? buffers_[depth_] : own_) {
        ++depth_;
        if (Registration* reg = Find(world))
            list_ = CurrentRoots(world, *reg);
        else
            UiSystem::RootCanvasesInDrawOrder(world, list_);
    }
    ~RootList() { --depth_; }
    RootList(const RootList&) = delete;
    RootList& operator=(const RootList&) = delete;
    const std::vector<Canvas*>& get() const { return list_; }

private:
    static constexpr int kBuffers = 4;
    static thread_local inline std::vector<Canvas*> buffers_[kBuffers];
    static thread_local inline int depth_ = 0;
    std::vector<Canvas*> own_;
    std::vector<Canvas*>& list_;
};
}  // namespace

namespace {

int g_layingOut = 0;  // the layout's own writes to the transforms it places mark nothing

struct LayingOut {
    LayingOut() { ++g_layingOut; }
    ~LayingOut() { --g_layingOut; }
    LayingOut(const LayingOut&) = delete;
    LayingOut& operator=(const LayingOut&) = delete;
};

// Past this many moved elements a tree is walked in full anyway.
constexpr size_t kMaxMoved = 16;

void Mark(Canvas::LayoutCache& cache, Transform& t, Transform::WatchedChange change) {
    if (cache.full) return;
    if (change == Transform::WatchedChange::Structure || cache.moved.size() >= kMaxMoved) {
        cache.full = true;
        cache.moved.clear();
    } else if (cache.moved.empty() || cache.moved.back() != &t) {
        cache.moved.push_back(&t);
    }
}

void MarkFrom(Transform& t, Transform::WatchedChange change) {
    if (g_layingOut) return;
    for (Transform* p = &t; p; p = p->parent())
        if (auto* c = p->sceneObject().GetComponent<Canvas>()) Mark(c->layoutCache(), t, change);
}

// Whether the pointer's record names this object (a conservative search: any two neighbouring
// entries that spell its address).
bool SeenNames(const std::vector<uint32_t>& seen, const void* object) {
    auto v = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(object));
    auto lo = static_cast<uint32_t>(v), hi = static_cast<uint32_t>(v >> 32);
    for (size_t i = 0; i + 1 < seen.size(); ++i)
        if (seen[i] == lo && seen[i + 1] == hi) return true;
    return false;
}

// Lays out again only the moved elements of a root's tree and their subtrees, each from its
// parent's rectangle as the last layout left it. False when that is not enough: a moved element
// left the tree, is the root, or its subtree holds something the pointers' ray cast reads.
bool LayOutMoved(Canvas& c, RectTransform* rt, Canvas::LayoutCache& cache) {
    static thread_local std::vector<uint32_t> scratch;
    Transform& root = c.transform();
    for (Transform* t : cache.moved) {
        if (t == &root) return false;
        bool inTree = false, active = true;
        for (Transform* p = t; p; p = p->parent()) {
            if (p == &root) {
                inTree = true;
                break;
            }
            active = active && p->sceneObject().activeSelf();
        }
        if (!inTree) return false;
        // The walk does not reach an element under an inactive one.
        if (!active) continue;
        if (SeenNames(cache.seen, &t->sceneObject())) return false;
        Transform* parent = t->parent();
        const RectTransform* parentRect =
            parent == &root ? rt : parent->sceneObject().GetComponent<RectTransform>();
        scratch.clear();
        Seen seen(&scratch);
        if (LayOutTree(t->sceneObject(), parentRect, seen)) return false;
    }
    cache.moved.clear();
    return true;
}

// The tree below a root canvas (and the root itself unless it is a screen canvas, which is laid
// out every time); what the ray cast depends on goes to `seen`. True if the tree holds a target.
bool LayOutCanvasTree(Canvas& c, RectTransform* rt, std::vector<uint32_t>& out) {
    // The canvas' own ancestors (a world-space canvas on an enemy) are not laid out.
    if (rt && !c.isScreenSpace()) rt->SyncAsRoot(c);
    Seen seen(&out);
    bool any = false;
    for (Transform* child : c.transform().children()) any = LayOutTree(child->sceneObject(), rt, seen) || any;
    return SeeTargets(c.sceneObject(), seen) || any;
}

// What a layout reads or writes of every object of a root's tree, in walk order.
struct ObjectRecord {
    const SceneObject* object;
    Vec3 position, euler, scale;
    std::optional<RectTransform::LayoutRecord> rect;
    bool operator==(const ObjectRecord&) const = default;
};

void Record(const SceneObject& g, std::vector<ObjectRecord>& out) {
    const Transform& t = g.transform();
    ObjectRecord r{&g, t.localPosition(), t.localEulerAngles(), t.localScale(), std::nullopt};
    if (auto* rt = g.GetComponent<RectTransform>()) r.rect = rt->layoutRecord();
    out.push_back(r);
    if (!g.activeSelf()) return;
    for (const Transform* child : t.children()) Record(child->sceneObject(), out);
}

[[noreturn]] void MissedChange(const SceneObject& g, const char* what) {
    std::fprintf(stderr, "lazy layout: a change under canvas object \"%s\" was missed: %s\n",
                 g.name().c_str(), what);
    std::abort();
}

// Lays out a tree the layout was about to skip, and aborts if that changed anything.
void VerifySkipped(Canvas& c, RectTransform* rt) {
    std::vector<ObjectRecord> before, after;
    Record(c.sceneObject(), before);
    std::vector<uint32_t> seen;
    bool targets = LayOutCanvasTree(c, rt, seen);
    Record(c.sceneObject(), after);
    for (size_t i = 0; i < before.size(); ++i)
        if (!(before[i] == after[i])) MissedChange(*before[i].object, "a full layout moves or resizes it");
    const Canvas::LayoutCache& cache = c.layoutCache();
    if (targets != cache.targets || (targets && seen != cache.seen))
        MissedChange(c.sceneObject(), "the pointer targets differ from the last layout's");
}

void LayOutRoot(Canvas& c, std::vector<uint32_t>* worldSeen) {
    Canvas::LayoutCache& cache = c.layoutCache();
    // The canvas' own rectangle never changes once there: components are only ever added.
    if (!cache.rect) cache.rect = c.GetComponent<RectTransform>();
    RectTransform* rt = cache.rect;
    // A screen canvas follows the screen and its scaler: cheap to place, so placed every time.
    if (rt && c.isScreenSpace()) rt->SyncAsRoot(c);
    Rect rootRect = rt ? rt->laidOutRect() : Rect{};
    bool skip =
        !cache.full && !cache.followsParentRect && cache.mode == c.renderMode && cache.rootRect == rootRect;
    if (skip && !cache.moved.empty()) skip = LayOutMoved(c, rt, cache);
    if (skip && g_verify) VerifySkipped(c, rt);
    if (!skip) {
        c.transform().Watch();
        cache.seen.clear();
        cache.targets = LayOutCanvasTree(c, rt, cache.seen);
        if (!cache.targets) cache.seen.clear();
        cache.full = false;
        cache.moved.clear();
        cache.followsParentRect = rt && rt->parentRectTransform();
        cache.mode = c.renderMode;
        cache.rootRect = rt ? rt->laidOutRect() : Rect{};
    }
    if (!worldSeen || !cache.targets) return;
    worldSeen->insert(worldSeen->end(), cache.seen.begin(), cache.seen.end());
    Seen seen(worldSeen);
    SeeRoot(c, rt, seen);
}

}  // namespace

void UiSystem::UpdateLayout(World& world) {
    RootList roots(world);
    Registration* reg = Find(world);
    if (reg) reg->seeing.clear();
    LayingOut guard;
    for (Canvas* c : roots.get()) LayOutRoot(*c, reg ? &reg->seeing : nullptr);
    if (reg && reg->seeing != reg->seen) {
        reg->seen.swap(reg->seeing);
        ++reg->generation;
    }
}

void UiSystem::Invalidate(Transform& t) {
    MarkFrom(t, Transform::WatchedChange::Structure);
}

void UiSystem::InvalidatePlacement(Transform& t) {
    MarkFrom(t, Transform::WatchedChange::Placement);
}

void UiSystem::CanvasesChanged() {
    ++g_canvasChanges;
}

void UiSystem::CanvasGone(Canvas& canvas) {
    for (Registration& r : Registrations()) std::erase(r.roots, &canvas);
}

void UiSystem::SetVerifyLazyLayout(bool on) {
    g_verify = on;
}

bool UiSystem::verifyLazyLayout() {
    return g_verify;
}

uint64_t UiSystem::generation(const World& world) {
    const Registration* reg = Find(world);
    return reg ? reg->generation : 0;
}

void UiSystem::ForEachDrawnGraphic(World& world, const std::function<void(Graphic&, Canvas&)>& fn) {
    UpdateLayout(world);
    ForEachLaidOutGraphic(world, fn);
}

void UiSystem::ForEachLaidOutGraphic(World& world, const std::function<void(Graphic&, Canvas&)>& fn) {
    RootList roots(world);
    for (Canvas* root : roots.get()) {
        Walker w;
        w.before = [&](Component& c) {
            if (c.Type().IsA(Graphic::StaticType())) fn(static_cast<Graphic&>(c), *root);
        };
        w.Visit(root->sceneObject());
    }
}

void UiSystem::BuildDrawList(World& world, DrawList& out) {
    UpdateLayout(world);
    RootList roots(world);
    for (Canvas* root : roots.get()) {
        UiDrawContext ctx{out, *root};
        Walker w;
        w.before = [&](Component& c) {
            if (c.Type().IsA(Graphic::StaticType())) static_cast<Graphic&>(c).Draw(ctx);
            if (auto* hook = dynamic_cast<IUiDrawHook*>(&c)) hook->DrawBeforeChildren(ctx);
        };
        w.after = [&](Component& c) {
            if (auto* hook = dynamic_cast<IUiDrawHook*>(&c)) hook->DrawAfterChildren(ctx);
        };
        w.Visit(root->sceneObject());
    }
    Gui::RunPass(world, out);
}

void UiSystem::Retain(World& world) {
    auto& regs = Registrations();
    for (Registration& r : regs)
        if (r.world == &world) {
            ++r.users;
            return;
        }
    Transform::SetWatchHook(MarkFrom);
    DrawListSourceId id = AddDrawListSource(world, [](World& w, DrawList& out) { BuildDrawList(w, out); });
    regs.push_back({&world, id, 1, {}, {}, 1, {}, 0, 0});
}

void UiSystem::Release(World& world) {
    auto& regs = Registrations();
    for (size_t i = 0; i < regs.size(); ++i) {
        if (regs[i].world != &world) continue;
        if (--regs[i].users > 0) return;
        RemoveDrawListSource(regs[i].source);
        regs.erase(regs.begin() + static_cast<std::ptrdiff_t>(i));
        return;
    }
}

bool UiSystem::IsRegistered(const World& world) {
    return Find(world) != nullptr;
}

}  // namespace engine
