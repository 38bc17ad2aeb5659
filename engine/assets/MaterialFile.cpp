/*
 * Fills a Material from a JSON object, starting from a default-built one and overwriting what the
 * keys name, so {} yields the defaults under the given name.
 */
#include "engine/assets/MaterialFile.h"

#include "engine/assets/FieldReader.h"
#include "engine/assets/JsonFile.h"
#include "engine/assets/ValueContext.h"

namespace engine {

Material ReadMaterial(const nlohmann::json& doc, std::string name, const std::string& shown) {
    if (!doc.is_object()) throw LoadErrorAt(shown, "", "expected an object, got " + Shown(doc));
    Material m;
    m.name = std::move(name);
    for (const auto& [key, value] : doc.items()) {
        if (key == "kind") {
            // Comparing a JSON number or null with a string is simply false, so values of the
            // wrong type reach the error below too.
            if (value == "Plain") {
                m.kind = MaterialKind::Plain;
            } else if (value == "GoldGlow") {
                m.kind = MaterialKind::GoldGlow;
            } else {
                throw LoadErrorAt(shown, "kind", "expected \"Plain\" or \"GoldGlow\", got " + Shown(value));
            }
        } else if (key == "color") {
            ValueContext ctx;
            try {
                ReadValue(m.color, value, ctx);
            } catch (const LoadError& e) {
                // ReadValue knows neither the file nor the key, so its reason is wrapped with both
                // here.
                throw LoadErrorAt(shown, "color", e.what());
            }
        } else {
            throw LoadErrorAt(shown, key, "unknown key (a material has kind, color)");
        }
    }
    return m;
}

}  // namespace engine
