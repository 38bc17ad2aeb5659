/*
 * Overrides one designer value in the compiled tree of a template, which later instantiations are
 * built from.
 */
#include "engine/assets/TemplateFields.h"

#include <algorithm>
#include <string>

#include "engine/assets/CompiledTemplate.h"

namespace engine {

bool SetTemplateField(const Template& t, const TypeInfo& component, std::string_view field, bool value) {
    const auto* compiled = dynamic_cast<const CompiledTemplate*>(&t);
    if (!compiled || compiled->tree.objects.empty()) return false;
    // The compiled tree is the template's own data; only its values change, never its shape.
    auto& root = const_cast<CompiledTemplate*>(compiled)->tree.objects.front();
    for (CompiledComponent& c : root.components) {
        if (!c.type || !c.type->IsA(component)) continue;
        const FieldInfo* info = c.type->FindField(field);
        // The first matching component decides: if its type lacks the field, later components are
        // not tried.
        if (!info) return false;
        auto it = std::find_if(c.fields.begin(), c.fields.end(),
                               [field](const CompiledField& f) { return f.name == field; });
        // A field without an entry in the tree gets a new one; an existing entry is overwritten,
        // so repeated calls add no duplicates.
        if (it != c.fields.end())
            it->value = value;
        else
            c.fields.push_back({info, value, std::string(field)});
        return true;
    }
    return false;
}

}  // namespace engine
