#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/render/DrawList.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Gui.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawContext.h"

namespace engine {

namespace {

struct Registration {
    const World* world;
    DrawListSourceId source;
    int users;
};
std::vector<Registration>& Registrations() {
    static std::vector<Registration> list;
    return list;
}

void SyncTree(SceneObject& g) {
    if (!g.activeSelf()) return;
    if (auto* rt = g.GetComponent<RectTransform>()) rt->Sync();
    for (Transform* child : g.transform().children()) SyncTree(child->sceneObject());
}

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

void UiSystem::RootCanvasesInDrawOrder(World& world, std::vector<Canvas*>& roots) {
    roots.clear();
    world.ForEachOfType(Canvas::StaticType(), false, [&roots](Component* c) {
        auto* canvas = static_cast<Canvas*>(c);
        if (canvas->isRootCanvas()) roots.push_back(canvas);
    });
    std::sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        if (a->isScreenSpace() != b->isScreenSpace()) return !a->isScreenSpace();
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->creationOrder() < b->creationOrder();
    });
}

namespace {
// Layout and drawing run every frame; each walk keeps its list of canvases between frames rather
// than allocating one. A walk started from inside another (a ray cast from a draw hook) gets its
// own list.
class RootList {
public:
    explicit RootList(World& world) : list_(depth_ < kBuffers ? buffers_[depth_] : own_) {
        ++depth_;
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

void UiSystem::UpdateLayout(World& world) {
    RootList roots(world);
    for (Canvas* c : roots.get()) {
        // The canvas' own ancestors (a world-space canvas on an enemy) are not laid out.
        if (auto* rt = c->GetComponent<RectTransform>()) rt->SyncChain();
        for (Transform* child : c->transform().children()) SyncTree(child->sceneObject());
    }
}

void UiSystem::ForEachDrawnGraphic(World& world, const std::function<void(Graphic&, Canvas&)>& fn) {
    UpdateLayout(world);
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
    DrawListSourceId id = AddDrawListSource(world, [](World& w, DrawList& out) { BuildDrawList(w, out); });
    regs.push_back({&world, id, 1});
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
    for (const Registration& r : Registrations())
        if (r.world == &world) return true;
    return false;
}

}  // namespace engine
