#pragma once

#include <vector>

namespace engine {

// Point-light glows are added on top of the drawn frame, and where many overlap (a stream of lit
// shots at night) their sum would burn to a solid white band. Each glow is dimmed just enough
// that the light added at any point follows a soft curve: as drawn up to kKnee, then easing
// towards kMaxLight, so a crowd of lights glows while what lies under it stays visible.
class LightSaturation {
public:
    // A soft dot in logical pixels: `alpha` at its centre, falling smoothly to 0 at `radius`.
    struct Glow {
        float cx, cy, radius, alpha;
    };

    static constexpr float kKnee = 0.4f;
    static constexpr float kMaxLight = 0.6f;
    static constexpr float kCell = 16.f;  // side of the square cells, logical pixels, the sums are kept in

    // The light kept for a summed light `sum` (never above kMaxLight).
    static float Curve(float sum);
    // The soft dot's strength at a distance from its centre, in radii (1 at 0, 0 from 1 on).
    static float Falloff(float distanceInRadii);
    // Lowers the glows' alpha in place for a screen of width x height logical pixels.
    void Apply(std::vector<Glow>& glows, int width, int height);

private:
    template <class Fn>
    void ForCells(const Glow& g, Fn&& fn) const;

    int cols_ = 0, rows_ = 0;
    std::vector<float> sum_;  // per cell: the summed light, then the dimming it asks for
};

}  // namespace engine
