#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

namespace engine {

// Delivery of toolkit events to the components of an object that implement a handler interface.
class UiDispatch {
public:
    // The enabled components of `g` (if active) that implement H, in component order.
    template <class H>
    static std::vector<H*> HandlersOn(SceneObject& g) {
        std::vector<H*> out;
        if (!g.activeInHierarchy() || g.destroying()) return out;
        for (const auto& c : g.components())
            if (c->enabled())
                if (auto* h = dynamic_cast<H*>(c.get())) out.push_back(h);
        return out;
    }

    template <class H>
    static bool CanHandle(SceneObject& g) {
        return !HandlersOn<H>(g).empty();
    }

    // Calls fn on every handler of `g`; false when there was none (or g is null).
    template <class H, class F>
    static bool Execute(SceneObject* g, F&& fn) {
        if (!g) return false;
        std::vector<H*> handlers = HandlersOn<H>(*g);
        for (H* h : handlers) fn(*h);
        return !handlers.empty();
    }

    // The first object at or above `g` with a handler of H.
    template <class H>
    static SceneObject* GetEventHandler(SceneObject* g) {
        for (Transform* t = g ? &g->transform() : nullptr; t; t = t->parent())
            if (CanHandle<H>(t->sceneObject())) return &t->sceneObject();
        return nullptr;
    }

    // Sends to the first object at or above `g` that handles H, and returns it.
    template <class H, class F>
    static SceneObject* ExecuteHierarchy(SceneObject* g, F&& fn) {
        SceneObject* target = GetEventHandler<H>(g);
        Execute<H>(target, fn);
        return target;
    }
};

}  // namespace engine
