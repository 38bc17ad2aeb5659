#pragma once

#include <string_view>

namespace engine {

class Template;
class TypeInfo;

// Changes the designer value `field` of the first component of type `component` (or a subclass)
// on the root of a template the asset database loaded, for every later instantiation; objects
// already made keep the earlier value. False when there is no such template, component or field.
bool SetTemplateField(const Template& t, const TypeInfo& component, std::string_view field, bool value);

}  // namespace engine
