// The collision layer file: any JSON document gives a matrix or a LoadError, and the matrix
// answers for every pair of layers.
#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "JsonMutator.h"
#include "engine/assets/LayerMatrixFile.h"
#include "engine/scene/LoadError.h"

ARENA_FUZZ_JSON_MUTATOR()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const nlohmann::json doc = nlohmann::json::parse(fuzz::AsText(data, size), nullptr, false);
    if (doc.is_discarded()) return 0;
    try {
        const engine::LayerMatrix matrix = engine::ReadLayerMatrix(doc);
        for (int a = 0; a < engine::LayerMatrix::kLayerCount; ++a) {
            for (int b = 0; b < engine::LayerMatrix::kLayerCount; ++b)
                if (matrix.IsIgnored(a, b) != matrix.IsIgnored(b, a)) __builtin_trap();
            // A name read back finds its layer.
            const std::string& name = matrix.IndexToName(a);
            if (!name.empty() && matrix.NameToIndex(name) < 0) __builtin_trap();
        }
    } catch (const engine::LoadError&) {
    }
    return 0;
}
