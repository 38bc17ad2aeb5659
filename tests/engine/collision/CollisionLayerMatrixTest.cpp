/*
 * Checks the layer matrix both as built in code and as read from JSON. Hand-made pairs are set and
 * read back in either order, then a JSON text fills a fresh matrix whose names and pairs are
 * looked up. Bad texts go through one parameterised test, which wants a LoadError with a telling
 * message and an unchanged target.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

#include "engine/assets/LayerMatrixFile.h"
#include "engine/collision/LayerMatrix.h"
#include "engine/scene/LoadError.h"

using namespace engine;
using nlohmann::json;

namespace {

TEST(CollisionLayerMatrix, StartsWithEveryPairTouchingAndTheBuiltInNames) {
    LayerMatrix m;
    for (int a = 0; a < LayerMatrix::kLayerCount; ++a)
        for (int b = 0; b < LayerMatrix::kLayerCount; ++b) ASSERT_FALSE(m.IsIgnored(a, b)) << a << "," << b;
    EXPECT_EQ(m.NameToIndex("Default"), 0);
    EXPECT_EQ(m.NameToIndex("UI"), 5);
    EXPECT_EQ(m.NameToIndex(""), -1);
    EXPECT_EQ(m.IndexToName(3), "");
    // An index past the last layer, 31, is answered like the unnamed layer 3 and does not throw.
    EXPECT_EQ(m.IndexToName(40), "");
}

TEST(CollisionLayerMatrix, IgnoreIsSymmetricAndReversible) {
    LayerMatrix m;
    m.Ignore(8, 31);
    EXPECT_TRUE(m.IsIgnored(31, 8));
    // One bit per layer, set where the two collide: ignoring 31 clears bit 31 in the mask of 8,
    // and bit 8 in the mask of 31.
    EXPECT_EQ(m.CollisionMask(8), ~(1u << 31));
    EXPECT_EQ(m.CollisionMask(31), ~(1u << 8));
    m.Ignore(31, 8, false);
    EXPECT_FALSE(m.IsIgnored(8, 31));
}

TEST(CollisionLayerMatrix, LoadsNamesAndIgnoredPairs) {
    LayerMatrix m;
    m.Ignore(1, 2);  // replaced by what the file says
    m = ReadLayerMatrix(json::parse(R"({
        "layers": {"Bullet": 8, "Enemy": 9, "Ally": 10},
        "ignore": [["Bullet", "Bullet"], ["Enemy", "Enemy"], ["Bullet", "Ally"], [10, 10]]
    })"));
    EXPECT_EQ(m.NameToIndex("Bullet"), 8);
    EXPECT_EQ(m.IndexToName(9), "Enemy");
    // The built-in names stay although the text does not list them.
    EXPECT_EQ(m.NameToIndex("Default"), 0);
    EXPECT_TRUE(m.IsIgnored(8, 8));
    EXPECT_TRUE(m.IsIgnored(9, 9));
    // Listed as Bullet then Ally, 8 and 10, and asked here the other way round.
    EXPECT_TRUE(m.IsIgnored(10, 8));
    EXPECT_TRUE(m.IsIgnored(10, 10));
    EXPECT_FALSE(m.IsIgnored(8, 9));
    EXPECT_FALSE(m.IsIgnored(9, 10));
    EXPECT_FALSE(m.IsIgnored(1, 2));
}

struct BadMatrix {
    const char* name;
    const char* text;
    const char* message;  // part of the error
};
// GoogleTest finds this by overload and prints the case name instead of the raw bytes of the
// struct.
void PrintTo(const BadMatrix& c, std::ostream* os) {
    *os << c.name;
}

class CollisionLayerMatrixBadInput : public ::testing::TestWithParam<BadMatrix> {};

TEST_P(CollisionLayerMatrixBadInput, IsRejectedWithTheReasonAndLeavesTheMatrixAlone) {
    LayerMatrix m;
    m.Ignore(3, 4);
    try {
        // The throw comes before the assignment, so m keeps the pair set above.
        m = ReadLayerMatrix(json::parse(GetParam().text));
        FAIL() << "expected a LoadError";
    } catch (const LoadError& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
    }
    EXPECT_TRUE(m.IsIgnored(3, 4));
    // Several cases give Bullet a valid index before the bad entry; that name must not leak into
    // m.
    EXPECT_EQ(m.NameToIndex("Bullet"), -1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CollisionLayerMatrixBadInput,
    ::testing::Values(
        BadMatrix{"NotAnObject", "[1, 2]", "expected an object"},
        BadMatrix{"UnknownKey", R"({"ignores": []})", "unknown key \"ignores\""},
        BadMatrix{"LayersNotAnObject", R"({"layers": ["Bullet"]})", "\"layers\" must map"},
        BadMatrix{"IndexTooLarge", R"({"layers": {"Bullet": 32}})",
                  "layer \"Bullet\" must have an index 0..31"},
        BadMatrix{"IndexNotANumber", R"({"layers": {"Bullet": "8"}})", "layer \"Bullet\" must have an index"},
        BadMatrix{"SharedIndex", R"({"layers": {"Bullet": 8, "Enemy": 8}})", "share index 8"},
        BadMatrix{"IgnoreNotAnArray", R"({"layers": {"Bullet": 8}, "ignore": {"Bullet": "Bullet"}})",
                  "\"ignore\" must be an array"},
        BadMatrix{"PairOfThree", R"({"layers": {"Bullet": 8}, "ignore": [["Bullet", "Bullet", "Bullet"]]})",
                  "\"ignore\"[0] must be a pair"},
        BadMatrix{"UnknownName", R"({"layers": {"Bullet": 8}, "ignore": [["Bullet", "Bulet"]]})",
                  "\"ignore\"[0] names an unknown layer \"Bulet\""},
        BadMatrix{"BadIndexInPair", R"({"layers": {"Bullet": 8}, "ignore": [["Bullet", 40]]})",
                  "\"ignore\"[0] must name a layer or give an index 0..31"}),
    [](const ::testing::TestParamInfo<BadMatrix>& row) { return std::string(row.param.name); });

}  // namespace
