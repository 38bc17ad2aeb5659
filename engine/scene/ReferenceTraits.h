#pragma once

#include <string>
#include <type_traits>

#include "engine/scene/FieldTraits.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneObject.h"

namespace engine {

// Designer fields that point at other objects of the same template or scene:
//   "target": { "path": "Muzzle/Tip" }   (null: no object)
// In a template the path starts at its root ("" or "." is the root itself); in a scene its first
// name is a root object's. A Handle<T> to a component takes the first T on that object. The
// path is resolved after the whole file is built, so it may name an object that comes later; a
// path that names nothing, or an object without a T, is a LoadError.
namespace detail {

// False for null; otherwise the path of a {"path": "..."} value.
inline bool ReadReferencePath(const nlohmann::json& v, std::string& path) {
    if (v.is_null()) return false;
    if (!v.is_object() || v.size() != 1 || !v.contains("path") || !v["path"].is_string())
        BadField("an object reference {\"path\": \"A/B\"} or null", v);
    path = v["path"].get<std::string>();
    return true;
}

inline SceneObject& ResolveReference(LoadContext& ctx, const std::string& path) {
    SceneObject* g = ctx.FindByPath(path);
    if (!g) throw LoadError("no object at path \"" + path + "\"");
    return *g;
}

}  // namespace detail

template <class T>
struct FieldTraits<Handle<T>> {
    static void Apply(Handle<T>& f, const nlohmann::json& v, LoadContext& ctx) {
        f.reset();
        std::string path;
        if (!detail::ReadReferencePath(v, path)) return;
        ctx.Defer([&f, &ctx, path = std::move(path)] {
            SceneObject& g = detail::ResolveReference(ctx, path);
            if constexpr (std::is_same_v<T, SceneObject>) {
                f = Handle<SceneObject>(&g);
            } else {
                auto* c = static_cast<T*>(g.GetComponent(T::StaticType()));
                if (!c) throw LoadError("object at path \"" + path + "\" has no " + T::StaticType().name());
                f = Handle<T>(c);
            }
        });
    }
};

}  // namespace engine
