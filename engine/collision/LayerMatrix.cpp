/*
 * Keeps a symmetric table of which layers may touch, one 32-bit mask per layer, beside the layer
 * names. Ignore writes both halves of a pair, so a reader needs only one layer's mask. Calls that
 * change the table, and IsIgnored, throw on a bad layer, while the two lookups answer -1 or an
 * empty string.
 */
#include "engine/collision/LayerMatrix.h"

#include <stdexcept>

namespace engine {

namespace {

// IndexToName returns a reference, so its out-of-range answer must outlive the call.
const std::string kNoName;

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
    // Ignore(2, 5) clears bit 5 of mask 2 and bit 2 of mask 5.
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
    // Unnamed layers hold empty strings, so an empty name would otherwise match the first of them.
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

}  // namespace engine
