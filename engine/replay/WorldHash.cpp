/*
 * Folds the clock, the random state and the scene tree into one running 64-bit hash. HashWorld
 * visits each root, HashObject goes through an object's components and then, depth first, its
 * children, and HashField picks the bytes of a field by its kind. Each value alters the state the
 * next one starts from, so a change to the visiting order changes the result even for the same
 * world.
 */
#include "engine/replay/WorldHash.h"

#include <string>

#include "engine/core/Random.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldType.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeInfo.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

// FNV-1a over 64 bits; the multiply relies on unsigned wraparound.
class Fnv {
public:
    void Bytes(const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        for (size_t i = 0; i < n; ++i) h_ = (h_ ^ b[i]) * 1099511628211ull;
    }
    template <class T>
    void Value(const T& v) {
        // This hashes the raw bytes in memory: 0.0 and -0.0 differ here though they compare equal,
        // and a type with padding would bring in unspecified bytes.
        Bytes(&v, sizeof v);
    }
    void Str(const std::string& s) {
        // The length goes in first so that "ab" then "c" does not feed the same bytes as "a" then
        // "bc".
        Value(s.size());
        Bytes(s.data(), s.size());
    }
    uint64_t value() const { return h_; }

private:
    uint64_t h_ = 14695981039346656037ull;
};

void HashField(Fnv& h, const FieldType& type, void* field) {
    switch (type.kind) {
        case FieldKind::Bool:
            h.Value(*static_cast<const bool*>(field));
            break;
        case FieldKind::Integer:
        case FieldKind::Enum:
        case FieldKind::Float:
            h.Bytes(field, type.size);
            break;
        case FieldKind::String:
            h.Str(*static_cast<const std::string*>(field));
            break;
        case FieldKind::Vec2:
            h.Value(*static_cast<const Vec2*>(field));
            break;
        case FieldKind::Vec3:
            h.Value(*static_cast<const Vec3*>(field));
            break;
        case FieldKind::Color:
            h.Value(*static_cast<const Color*>(field));
            break;
        default:  // references, assets, lists and calls are wiring, not state that moves
            break;
    }
}

void HashComponent(Fnv& h, Component& c) {
    h.Str(c.Type().name());
    h.Value(c.enabled());
    // Walks from the concrete type up through its bases, so the fields registered on each base are
    // hashed too.
    for (const TypeInfo* t = &c.Type(); t; t = t->base())
        for (const FieldInfo& f : t->fields()) HashField(h, *f.type, f.address(c));
}

void HashObject(Fnv& h, const SceneObject& o) {
    h.Str(o.name());
    h.Str(o.tag());
    h.Value(o.layer());
    h.Value(o.activeSelf());
    const Transform& t = o.transform();
    h.Value(t.localPosition());
    h.Value(t.localEulerAngles());
    h.Value(t.localScale());
    for (const auto& c : o.components()) HashComponent(h, *c);
    for (const Transform* child : t.children()) HashObject(h, child->sceneObject());
}

}  // namespace

uint64_t HashWorld(const World& world) {
    Fnv h;
    const Clock& clock = world.clock();
    h.Value(clock.frameCount);
    h.Value(clock.time);
    h.Value(clock.unscaledTime);
    h.Value(clock.timeScale);
    h.Value(Random::Global().state());
    for (const SceneObject* root : world.RootObjects()) HashObject(h, *root);
    return h.value();
}

}  // namespace engine
