#include "engine/collision/LayerMatrix.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/scene/LoadContext.h"

namespace engine {

namespace {

const std::string kNoName;

std::string Shown(const nlohmann::json& v) {
    std::string s = v.dump();
    return s.size() > 60 ? s.substr(0, 57) + "..." : s;
}

[[noreturn]] void Fail(const std::string& what) {
    throw LoadError("layer matrix: " + what);
}

}  // namespace

LayerMatrix::LayerMatrix() {
    masks_.fill(~0u);
    // Built-in layers that every layer file starts from.
    names_[0] = "Default";
    names_[1] = "TransparentFX";
    names_[2] = "Ignore Raycast";
    names_[4] = "Water";
    names_[5] = "UI";
}

void LayerMatrix::CheckLayer(int layer) {
    if (layer < 0 || layer >= kLayerCount)
        throw std::out_of_range("layer must be 0..31, got " + std::to_string(layer));
}

void LayerMatrix::Ignore(int a, int b, bool ignore) {
    CheckLayer(a);
    CheckLayer(b);
    uint32_t bitA = 1u << a, bitB = 1u << b;
    if (ignore) {
        masks_[static_cast<size_t>(a)] &= ~bitB;
        masks_[static_cast<size_t>(b)] &= ~bitA;
    } else {
        masks_[static_cast<size_t>(a)] |= bitB;
        masks_[static_cast<size_t>(b)] |= bitA;
    }
}

bool LayerMatrix::IsIgnored(int a, int b) const {
    CheckLayer(a);
    CheckLayer(b);
    return (masks_[static_cast<size_t>(a)] & (1u << b)) == 0;
}

int LayerMatrix::NameToIndex(std::string_view name) const {
    if (name.empty()) return -1;
    for (int i = 0; i < kLayerCount; ++i)
        if (names_[static_cast<size_t>(i)] == name) return i;
    return -1;
}

const std::string& LayerMatrix::IndexToName(int layer) const {
    return layer >= 0 && layer < kLayerCount ? names_[static_cast<size_t>(layer)] : kNoName;
}

void LayerMatrix::SetName(int layer, std::string name) {
    CheckLayer(layer);
    names_[static_cast<size_t>(layer)] = std::move(name);
}

void LayerMatrix::Load(const nlohmann::json& config) {
    if (!config.is_object()) Fail("expected an object with \"layers\" and \"ignore\", got " + Shown(config));
    for (auto it = config.begin(); it != config.end(); ++it)
        if (it.key() != "layers" && it.key() != "ignore")
            Fail("unknown key \"" + it.key() + "\" (expected \"layers\" or \"ignore\")");

    LayerMatrix next;  // built aside so a fault leaves this one as it was
    if (auto layers = config.find("layers"); layers != config.end()) {
        if (!layers->is_object()) Fail("\"layers\" must map names to indices, got " + Shown(*layers));
        for (auto it = layers->begin(); it != layers->end(); ++it) {
            const nlohmann::json& v = it.value();
            if (it.key().empty()) Fail("a layer name in \"layers\" is empty");
            if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() >= kLayerCount)
                Fail("layer \"" + it.key() + "\" must have an index 0..31, got " + Shown(v));
            int index = v.get<int>();
            int other = next.NameToIndex(it.key());
            if (other >= 0 && other != index) next.names_[static_cast<size_t>(other)].clear();  // renamed
            next.names_[static_cast<size_t>(index)] = it.key();
        }
        // Two names for one index would leave only the last: say so instead.
        for (auto it = layers->begin(); it != layers->end(); ++it)
            if (next.names_[static_cast<size_t>(it.value().get<int>())] != it.key())
                Fail("layers \"" + it.key() + "\" and \"" +
                     next.names_[static_cast<size_t>(it.value().get<int>())] + "\" share index " +
                     std::to_string(it.value().get<int>()));
    }
    if (auto ignore = config.find("ignore"); ignore != config.end()) {
        if (!ignore->is_array())
            Fail("\"ignore\" must be an array of [layer, layer] pairs, got " + Shown(*ignore));
        for (size_t i = 0; i < ignore->size(); ++i) {
            const nlohmann::json& pair = (*ignore)[i];
            std::string where = "\"ignore\"[" + std::to_string(i) + "]";
            if (!pair.is_array() || pair.size() != 2)
                Fail(where + " must be a pair [layer, layer], got " + Shown(pair));
            int index[2];
            for (size_t k = 0; k < 2; ++k) {
                const nlohmann::json& side = pair[k];
                if (side.is_string()) {
                    index[k] = next.NameToIndex(side.get<std::string>());
                    if (index[k] < 0)
                        Fail(where + " names an unknown layer \"" + side.get<std::string>() + "\"");
                } else if (side.is_number_integer() && side.get<int64_t>() >= 0 &&
                           side.get<int64_t>() < kLayerCount) {
                    index[k] = side.get<int>();
                } else {
                    Fail(where + " must name a layer or give an index 0..31, got " + Shown(side));
                }
            }
            next.Ignore(index[0], index[1], true);
        }
    }
    *this = std::move(next);
}

}  // namespace engine
