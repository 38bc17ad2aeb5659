// A material file from any JSON document: a material or a LoadError.
#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "JsonMutator.h"
#include "engine/assets/MaterialFile.h"
#include "engine/scene/LoadError.h"

ARENA_FUZZ_JSON_MUTATOR()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const nlohmann::json doc = nlohmann::json::parse(fuzz::AsText(data, size), nullptr, false);
    if (doc.is_discarded()) return 0;
    try {
        engine::ReadMaterial(doc, "Fuzz", "Materials/Fuzz.json");
    } catch (const engine::LoadError&) {
    }
    return 0;
}
