#include "engine/render/LightSaturation.h"

#include <algorithm>
#include <cmath>

namespace engine {

float LightSaturation::Curve(float sum) {
    if (sum <= kKnee) return sum;
    constexpr float span = kMaxLight - kKnee;
    return kKnee + span * (1.f - std::exp(-(sum - kKnee) / span));
}

float LightSaturation::Falloff(float distanceInRadii) {
    float a = std::clamp(1.f - distanceInRadii, 0.f, 1.f);
    return a * a * (3 - 2 * a);
}

namespace {
// The soft dot's strength by squared distance in radii, so the cell loops need no square root.
struct FalloffTable {
    static constexpr int kSize = 256;
    float bySquare[kSize + 1];
    FalloffTable() {
        for (int i = 0; i <= kSize; ++i)
            bySquare[i] = LightSaturation::Falloff(std::sqrt(static_cast<float>(i) / kSize));
    }
    float operator()(float q) const { return q >= 1.f ? 0.f : bySquare[static_cast<int>(q * kSize)]; }
};
const FalloffTable kFalloff;
}  // namespace

// Calls fn(cellIndex, strength) for every cell whose centre the glow reaches, with its light
// there; the cell under the glow's centre takes its full strength, so a glow smaller than a
// cell is counted too.
template <class Fn>
void LightSaturation::ForCells(const Glow& g, Fn&& fn) const {
    if (g.radius <= 0 || g.alpha <= 0) return;
    auto cell = [](float v, int count) {
        return std::clamp(static_cast<int>(std::floor(v / kCell)), 0, count - 1);
    };
    const int cx = cell(g.cx, cols_), cy = cell(g.cy, rows_);
    const int x0 = cell(g.cx - g.radius, cols_), x1 = cell(g.cx + g.radius, cols_);
    const int y0 = cell(g.cy - g.radius, rows_), y1 = cell(g.cy + g.radius, rows_);
    const float inv = 1.f / (g.radius * g.radius);
    for (int y = y0; y <= y1; ++y) {
        const float dy = (y + 0.5f) * kCell - g.cy;
        for (int x = x0; x <= x1; ++x) {
            const float dx = (x + 0.5f) * kCell - g.cx;
            const float s = x == cx && y == cy ? g.alpha : g.alpha * kFalloff((dx * dx + dy * dy) * inv);
            if (s > 0) fn(static_cast<size_t>(y) * cols_ + x, s);
        }
    }
}

void LightSaturation::Apply(std::vector<Glow>& glows, int width, int height) {
    cols_ = std::max(1, static_cast<int>(std::ceil(width / kCell)));
    rows_ = std::max(1, static_cast<int>(std::ceil(height / kCell)));
    sum_.assign(static_cast<size_t>(cols_) * rows_, 0.f);
    for (const Glow& g : glows) ForCells(g, [&](size_t cell, float s) { sum_[cell] += s; });
    // The dimming each cell asks for.
    for (float& sum : sum_) sum = sum > kKnee ? Curve(sum) / sum : 1.f;
    // Each glow takes the strongest dimming of the cells it reaches; since the curve's ratio to
    // the sum falls as the sum grows, the light at every cell stays at or below the curve.
    for (Glow& g : glows) {
        float scale = 1.f;
        ForCells(g, [&](size_t cell, float) { scale = std::min(scale, sum_[cell]); });
        g.alpha *= scale;
    }
}

}  // namespace engine
