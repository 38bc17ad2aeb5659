/*
 * Turns a JSON value into an asset pointer for the four asset field types. Each Apply passes
 * ApplyKey a lambda naming the database loader for its type, so the null, type and empty-key rules
 * are the same for all four.
 */
#include "engine/assets/AssetFieldTraits.h"

#include "engine/assets/AssetDatabase.h"

namespace engine {

namespace {
template <class T, class Load>
void ApplyKey(const T*& f, const nlohmann::json& v, LoadContext& ctx, Load load) {
    if (v.is_null()) {
        f = nullptr;
        return;
    }
    if (!v.is_string()) detail::BadField("an asset key string or null", v);
    const std::string& key = v.get_ref<const std::string&>();
    // Without a database in the context a non-empty key also gives null, yet a number was still
    // rejected above. A loader that throws leaves f with its old value.
    f = key.empty() || !ctx.assets() ? nullptr : load(*ctx.assets(), key);
}
}  // namespace

void FieldTraits<const Sprite*>::Apply(const Sprite*& f, const nlohmann::json& v, LoadContext& ctx) {
    ApplyKey(f, v, ctx, [](AssetDatabase& db, const std::string& k) { return db.LoadSprite(k); });
}
void FieldTraits<const Material*>::Apply(const Material*& f, const nlohmann::json& v, LoadContext& ctx) {
    ApplyKey(f, v, ctx, [](AssetDatabase& db, const std::string& k) { return db.LoadMaterial(k); });
}
void FieldTraits<const AudioClip*>::Apply(const AudioClip*& f, const nlohmann::json& v, LoadContext& ctx) {
    ApplyKey(f, v, ctx, [](AssetDatabase& db, const std::string& k) { return db.LoadClip(k); });
}
void FieldTraits<const Template*>::Apply(const Template*& f, const nlohmann::json& v, LoadContext& ctx) {
    ApplyKey(f, v, ctx, [](AssetDatabase& db, const std::string& k) { return db.LoadTemplate(k); });
}

}  // namespace engine
