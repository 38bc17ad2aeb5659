#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// Which layers may touch which, and the names of the 32 layers. Every pair collides until told
// otherwise; the pass never forms a pair that the matrix ignores.
class LayerMatrix {
public:
    static constexpr int kLayerCount = 32;

    LayerMatrix();

    // Throws std::out_of_range naming the bad layer when a or b is outside 0..31.
    void Ignore(int a, int b, bool ignore = true);
    bool IsIgnored(int a, int b) const;
    // Bit i is set when `layer` touches layer i.
    uint32_t CollisionMask(int layer) const { return masks_[static_cast<size_t>(layer) & 31u]; }

    // -1 when no layer has that name.
    int NameToIndex(std::string_view name) const;
    // Empty when the layer has no name (or is out of range).
    const std::string& IndexToName(int layer) const;
    void SetName(int layer, std::string name);

private:
    static void CheckLayer(int layer);
    std::array<uint32_t, kLayerCount> masks_;
    std::array<std::string, kLayerCount> names_;
};

}  // namespace engine
