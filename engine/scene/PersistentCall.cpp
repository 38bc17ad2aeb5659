/*
 * Picks the component that receives a stored call, either to run it or to reject it with a
 * LoadError. Both paths share FindReceiver, so the check and the later call choose by the same
 * rule.
 */
#include "engine/scene/PersistentCall.h"

#include "engine/scene/LoadError.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

namespace {

// The component of `g` that the call names, or the first that has the method.
Component* FindReceiver(const SceneObject& g, const std::string& component, const std::string& method) {
    for (const auto& c : g.components()) {
        // A component of the named type that lacks the method is passed over too, and the search
        // goes on.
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
    // Tested first so that a misspelled type gets its own message instead of "no method".
    if (!call.component.empty() && !TypeRegistry::Instance().Find(call.component))
        throw LoadError("event listener names unknown component type \"" + call.component + "\"");
    // Needs a live target, where Invoke just returns false.
    if (FindReceiver(*call.target.get(), call.component, call.method)) return;
    std::string on = call.component.empty() ? "any component" : call.component;
    throw LoadError("event listener: no method \"" + call.method + "\" on " + on +
                    " of the object at path \"" + path + "\"");
}

}  // namespace engine
