/*
 * Turns a parsed layer configuration into a LayerMatrix. ReadLayerMatrix checks the keys, then
 * ReadNames and ReadIgnored fill in the same matrix. Names must go in first, because ReadSide
 * looks up the layers of a pair in that matrix. A fault ends in Fail, whose exception drops the
 * half-filled local matrix, so the caller gets a complete result or none.
 */
#include "engine/assets/LayerMatrixFile.h"

#include <string>

#include <nlohmann/json.hpp>

#include "engine/assets/JsonFile.h"

namespace engine {

namespace {

using nlohmann::json;
constexpr int kLayers = LayerMatrix::kLayerCount;

// Marked noreturn so that ReadSide can end in this call without returning a value.
[[noreturn]] void Fail(const std::string& what) {
    throw LoadError("layer matrix: " + what);
}

void ReadNames(const json& layers, LayerMatrix& out) {
    if (!layers.is_object()) Fail("\"layers\" must map names to indices, got " + Shown(layers));
    for (auto it = layers.begin(); it != layers.end(); ++it) {
        const json& v = it.value();
        // The rename step below clears a slot by giving it an empty name, so a file may not use
        // one for a layer.
        if (it.key().empty()) Fail("a layer name in \"layers\" is empty");
        // Compared as 64-bit before the narrowing below: 4294967304 cut to 32 bits would pass as
        // 8. A value written as 8.0 is not an integer to the parser and is refused.
        if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() >= kLayers)
            Fail("layer \"" + it.key() + "\" must have an index 0..31, got " + Shown(v));
        int index = v.get<int>();
        int other = out.NameToIndex(it.key());
        if (other >= 0 && other != index) out.SetName(other, "");  // renamed
        out.SetName(index, it.key());
    }
    // Two names for one index would leave only the last: say so instead.
    for (auto it = layers.begin(); it != layers.end(); ++it) {
        const int index = it.value().get<int>();
        // With A and B both at 8, the later SetName leaves B there, so the check fails when it
        // reaches A.
        if (out.IndexToName(index) != it.key())
            Fail("layers \"" + it.key() + "\" and \"" + out.IndexToName(index) + "\" share index " +
                 std::to_string(index));
    }
}

int ReadSide(const json& side, const std::string& where, const LayerMatrix& names) {
    if (side.is_string()) {
        int index = names.NameToIndex(side.get<std::string>());
        if (index < 0) Fail(where + " names an unknown layer \"" + side.get<std::string>() + "\"");
        return index;
    }
    if (side.is_number_integer() && side.get<int64_t>() >= 0 && side.get<int64_t>() < kLayers)
        return side.get<int>();
    Fail(where + " must name a layer or give an index 0..31, got " + Shown(side));
}

void ReadIgnored(const json& ignore, LayerMatrix& out) {
    if (!ignore.is_array()) Fail("\"ignore\" must be an array of [layer, layer] pairs, got " + Shown(ignore));
    for (size_t i = 0; i < ignore.size(); ++i) {
        const json& pair = ignore[i];
        std::string where = "\"ignore\"[" + std::to_string(i) + "]";
        if (!pair.is_array() || pair.size() != 2)
            Fail(where + " must be a pair [layer, layer], got " + Shown(pair));
        const int a = ReadSide(pair[0], where, out);
        const int b = ReadSide(pair[1], where, out);
        out.Ignore(a, b, true);
    }
}

}  // namespace

LayerMatrix ReadLayerMatrix(const json& config) {
    if (!config.is_object()) Fail("expected an object with \"layers\" and \"ignore\", got " + Shown(config));
    // Refusing other keys turns a misspelt "ignores" into an error instead of a matrix that
    // quietly lacks its pairs.
    for (auto it = config.begin(); it != config.end(); ++it)
        if (it.key() != "layers" && it.key() != "ignore")
            Fail("unknown key \"" + it.key() + "\" (expected \"layers\" or \"ignore\")");
    LayerMatrix out;
    if (auto layers = config.find("layers"); layers != config.end()) ReadNames(*layers, out);
    if (auto ignore = config.find("ignore"); ignore != config.end()) ReadIgnored(*ignore, out);
    return out;
}

}  // namespace engine
