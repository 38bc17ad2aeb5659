/*
 * Runs a component method chosen by name, as an event listener stored in a scene file asks for it.
 * Loading reads the names and the path at once but leaves the target to a deferred step, which
 * also rejects a call that no component could take. Invoking repeats the same component search, so
 * a target or component that has gone since then gives false instead of an error.
 */
#include "engine/ui/PersistentCall.h"

#include "engine/scene/ReferenceTraits.h"
#include "engine/scene/SceneObject.h"

namespace engine {

namespace {

// The component of `g` that the call names, or the first that has the method.
Component* FindReceiver(const SceneObject& g, const std::string& component, const std::string& method) {
    for (const auto& c : g.components()) {
        // An empty component name matches every type, so the first component with the method wins.
        if (!component.empty() && c->Type().name() != component) continue;
        if (c->Type().FindMethod(method)) return c.get();
    }
    return nullptr;
}

}  // namespace

bool PersistentCall::Invoke() const {
    SceneObject* g = target.get();
    if (!g) return false;
    Component* c = FindReceiver(*g, component, method);
    if (!c) return false;
    c->Type().FindMethod(method)->call(*c);
    return true;
}

void detail::CheckPersistentCall(const PersistentCall& call, const std::string& path) {
    if (!call.component.empty() && !TypeRegistry::Instance().Find(call.component))
        throw LoadError("event listener names unknown component type \"" + call.component + "\"");
    if (FindReceiver(*call.target.get(), call.component, call.method)) return;
    std::string on = call.component.empty() ? "any component" : call.component;
    throw LoadError("event listener: no method \"" + call.method + "\" on " + on +
                    " of the object at path \"" + path + "\"");
}

void FieldTraits<PersistentCall>::Apply(PersistentCall& f, const nlohmann::json& v, LoadContext& ctx) {
    if (!v.is_object() || !v.contains("target") || !v.contains("method") || !v["method"].is_string())
        detail::BadField("an event listener {\"target\": {\"path\": ...}, \"method\": \"Name\"}", v);
    // Starts from a blank call, so a component name held before does not survive when the file
    // gives none.
    f = PersistentCall{};
    f.method = v["method"].get<std::string>();
    if (f.method.empty()) detail::BadField("a non-empty listener method name", v["method"]);
    if (v.contains("component")) {
        if (!v["component"].is_string()) detail::BadField("a component type name", v["component"]);
        f.component = v["component"].get<std::string>();
    }
    std::string path;
    if (!detail::ReadReferencePath(v["target"], path))
        detail::BadField("a listener target object", v["target"]);
    // The step captures the field by reference, so the call must stay at the same address until
    // the deferred work has run.
    ctx.Defer([&f, &ctx, path = std::move(path)] {
        f.target = Handle<SceneObject>(&detail::ResolveReference(ctx, path));
        detail::CheckPersistentCall(f, path);
    });
}

}  // namespace engine
