/*
 * Builds live scene objects from a compiled tree in two phases. Build creates the objects in list
 * order and fills their fields, while references to other objects are queued in a BuildContext;
 * once every object exists, ResolveAll runs the queue. The context also tracks the current
 * component and field, which decide where a path starts and what place an error names, so
 * SetCurrent has to run before the step it describes.
 */
#include "engine/assets/ObjectTree.h"

#include <functional>

#include "engine/assets/FieldReader.h"
#include "engine/assets/JsonFile.h"
#include "engine/assets/LoadContext.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

class BuildContext final : public LoadContext {
public:
    BuildContext(const ObjectTree& tree, const std::vector<SceneObject*>& built, AssetDatabase* assets)
        : tree_(tree), built_(built), assets_(assets) {}

    AssetDatabase* assets() override { return assets_; }

    // The component and field are stored with the callback because the current ones will have
    // moved on by the time it runs.
    void Defer(std::function<void()> resolve) override {
        pending_.push_back({std::move(resolve), component_, field_});
    }

    SceneObject* FindByPath(std::string_view path) override {
        // Needs a current component. Its scope is the index of the template root where its paths
        // start, so an instance inside a scene still searches its own tree.
        if (component_->scope != ObjectTree::kSceneScope) {
            SceneObject* root = built_[static_cast<size_t>(component_->scope)];
            if (path.empty() || path == ".") return root;
            Transform* t = root->transform().Find(path);
            return t ? &t->sceneObject() : nullptr;
        }
        // For "A/B/C" the root named A is sought among the built objects, then "B/C" below it. If
        // several roots are called A, the first one decides, even when the rest of the path is not
        // found there.
        size_t slash = path.find('/');
        std::string_view first = path.substr(0, slash);
        for (size_t i = 0; i < built_.size(); ++i) {
            if (tree_.objects[i].parent >= 0 || built_[i]->name() != first) continue;
            if (slash == std::string_view::npos) return built_[i];
            Transform* t = built_[i]->transform().Find(path.substr(slash + 1));
            return t ? &t->sceneObject() : nullptr;
        }
        return nullptr;
    }

    void SetCurrent(const CompiledComponent* c, const CompiledField* f) {
        component_ = c;
        field_ = f;
    }

    void ResolveAll() {
        for (Pending& p : pending_) {
            // Restores the scope and error place that held when the reference was read. A callback
            // must not call Defer, since growing pending_ would invalidate this loop.
            SetCurrent(p.component, p.field);
            p.resolve();
        }
    }

    // The failure at the current component and field, in the designer's terms.
    LoadError Located(const char* reason) const {
        // Without a current component there is no file or place to name, so the reason stands
        // alone.
        if (!component_) return LoadError(reason);
        std::string place = component_->place;
        if (field_) place += "." + field_->name;
        return LoadErrorAt(*component_->file, place, reason);
    }

private:
    struct Pending {
        std::function<void()> resolve;
        const CompiledComponent* component;
        const CompiledField* field;
    };
    const ObjectTree& tree_;
    const std::vector<SceneObject*>& built_;
    AssetDatabase* assets_;
    const CompiledComponent* component_ = nullptr;
    const CompiledField* field_ = nullptr;
    std::vector<Pending> pending_;
};

}  // namespace

std::vector<SceneObject*> ObjectTree::Build(World& world, Transform* parent, AssetDatabase* assets) const {
    std::vector<SceneObject*> built;
    built.reserve(objects.size());
    BuildContext ctx(*this, built, assets);
    try {
        for (const CompiledObject& o : objects) {
            // Cleared so that a failure while creating this object is not blamed on the last
            // component of the one before.
            ctx.SetCurrent(nullptr, nullptr);
            SceneObject& g = world.CreateUnbuilt(o.name);
            built.push_back(&g);
            if (o.tag != g.tag()) g.SetTag(o.tag);
            if (o.layer != 0) g.SetLayer(o.layer);
            Transform& t = g.transform();
            t.SetLocalPosition(o.position);
            t.SetLocalEulerAngles(o.rotation);
            t.SetLocalScale(o.scale);
            // Parents precede their children in objects, so the parent's entry in built already
            // exists. A root takes the caller's parent, which may be null.
            Transform* p = o.parent < 0 ? parent : &built[static_cast<size_t>(o.parent)]->transform();
            if (p) t.SetParent(p, false);
            if (!o.active) g.SetActive(false);
            for (const CompiledComponent& c : o.components) {
                ctx.SetCurrent(&c, nullptr);
                Component& component = g.AddComponent(*c.type);
                if (!c.enabled) component.SetEnabled(false);
                for (const CompiledField& f : c.fields) {
                    ctx.SetCurrent(&c, &f);
                    ReadField(*f.info, component, f.value, ctx);
                }
            }
        }
        ctx.ResolveAll();
    } catch (const LoadError& e) {
        // The context still points at the failing component and field, so Located can name them
        // after the cleanup.
        Discard(world, built);
        throw ctx.Located(e.what());
    } catch (const nlohmann::json::exception& e) {
        Discard(world, built);
        throw ctx.Located(e.what());
    }
    return built;
}

// After a failure built may be shorter than objects, but both share the same order, so index i
// means the same object in each.
void ObjectTree::Discard(World& world, const std::vector<SceneObject*>& built) const {
    for (size_t i = 0; i < built.size(); ++i)
        if (objects[i].parent < 0) world.Destroy(*built[i]);
}

}  // namespace engine
