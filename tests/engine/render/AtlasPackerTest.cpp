/*
 * Feeds the rectangle packer seeded random sizes, equal tiles and impossible requests, and judges
 * it by what Insert returns: a position, or an empty result when it refuses. The random test
 * records the accepted rectangles and compares them pairwise afterwards; the others count or check
 * results as they come. Each test builds its own packer, so no placement carries over.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Random.h"
#include "engine/render/AtlasPacker.h"

using namespace engine;

namespace {

struct Placed {
    int x, y, w, h;
};

// Strict comparisons make the rectangles half-open: tiles at x 0..32 and 32..64 share an edge and
// do not overlap.
bool Overlap(const Placed& a, const Placed& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

TEST(AtlasPacker, PlacementsStayInsideAndNeverOverlap) {
    AtlasPacker packer(512, 512);
    Random rng(3);
    std::vector<Placed> placed;
    for (int i = 0; i < 400; ++i) {
        int w = rng.Range(4, 60), h = rng.Range(4, 60);
        auto p = packer.Insert(w, h);
        if (!p) continue;
        placed.push_back({p->x, p->y, w, h});
    }
    // Without this floor a packer that refused everything would pass, since the loops below would
    // have nothing to check.
    ASSERT_GT(placed.size(), 100u);
    for (size_t i = 0; i < placed.size(); ++i) {
        const Placed& a = placed[i];
        EXPECT_GE(a.x, 0);
        EXPECT_GE(a.y, 0);
        EXPECT_LE(a.x + a.w, 512);
        EXPECT_LE(a.y + a.h, 512);
        for (size_t j = i + 1; j < placed.size(); ++j)
            ASSERT_FALSE(Overlap(a, placed[j])) << i << " and " << j;
    }
}

TEST(AtlasPacker, FillsAPageWithEqualTilesCompletely) {
    AtlasPacker packer(256, 256);
    int n = 0;
    while (packer.Insert(32, 32)) ++n;
    // 256 / 32 = 8 tiles each way, so 8 * 8 = 64 fill the page with no gap.
    EXPECT_EQ(n, 64);
    EXPECT_FLOAT_EQ(packer.occupancy(), 1.f);
    // A tile as large as the page fits only if Reset forgot all 64 placements.
    packer.Reset();
    EXPECT_TRUE(packer.Insert(256, 256));
}

TEST(AtlasPacker, RefusesWhatCannotFit) {
    AtlasPacker packer(128, 64);
    EXPECT_FALSE(packer.Insert(129, 1));
    EXPECT_FALSE(packer.Insert(1, 65));
    EXPECT_FALSE(packer.Insert(0, 10));
    EXPECT_FALSE(packer.Insert(10, -1));
    EXPECT_TRUE(packer.Insert(128, 64));
    EXPECT_FALSE(packer.Insert(1, 1));
}

}  // namespace
