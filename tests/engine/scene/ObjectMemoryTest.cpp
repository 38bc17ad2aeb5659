/*
 * Exercises Take and Give, which hand out raw memory by size and alignment. The parameterized
 * tests run over a list of shapes and check that pieces are aligned, do not overlap, and that a
 * pooled shape gets its last returned piece back. The plain tests check that a free piece of one
 * alignment does not serve another and that scene objects sit on 64-byte boundaries. Give is
 * passed the same size and alignment as the Take it answers.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/scene/ObjectMemory.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

struct Shape {
    std::size_t size, align;
};

class ObjectMemoryTest : public ::testing::TestWithParam<Shape> {};

// Address 0x1040 passes for an alignment of 64, while 0x1050 leaves 16 over and fails.
bool Aligned(const void* p, std::size_t align) {
    return reinterpret_cast<std::uintptr_t>(p) % align == 0;
}

TEST_P(ObjectMemoryTest, PiecesAreAlignedApartAndHoldWhatIsWritten) {
    const Shape s = GetParam();
    std::vector<unsigned char*> pieces;
    // All 64 pieces are held at once, each filled with its own byte from 1 to 64, so an overlap
    // shows as a wrong value below.
    for (int i = 0; i < 64; ++i) {
        auto* p = static_cast<unsigned char*>(ObjectMemory::Take(s.size, s.align));
        ASSERT_TRUE(Aligned(p, s.align)) << "piece " << i;
        std::memset(p, i + 1, s.size);
        pieces.push_back(p);
    }
    for (size_t i = 0; i < pieces.size(); ++i)
        for (size_t b = 0; b < s.size; ++b)
            ASSERT_EQ(pieces[i][b], static_cast<unsigned char>(i + 1)) << "piece " << i << " overwritten";
    for (unsigned char* p : pieces) ObjectMemory::Give(p, s.size, s.align);
}

TEST_P(ObjectMemoryTest, AGivenPieceIsTakenAgainForTheSameShape) {
    const Shape s = GetParam();
    // The global allocator may return any address, so only pooled shapes can be held to getting
    // the same piece.
    if (!ObjectMemory::Pooled(s.size, s.align)) GTEST_SKIP() << "this shape comes from the global functions";
    void* first = ObjectMemory::Take(s.size, s.align);
    ObjectMemory::Give(first, s.size, s.align);
    void* again = ObjectMemory::Take(s.size, s.align);
    EXPECT_EQ(again, first);
    ObjectMemory::Give(again, s.size, s.align);
}

// Small and odd sizes, both pooled alignments, and shapes beyond the pools (large, over-aligned).
INSTANTIATE_TEST_SUITE_P(Shapes, ObjectMemoryTest,
                         ::testing::Values(Shape{1, 8}, Shape{24, 16}, Shape{40, 16}, Shape{100, 16},
                                           Shape{256, 64}, Shape{320, 64}, Shape{1024, 16}, Shape{1025, 16},
                                           Shape{5000, 16}, Shape{64, 128}, Shape{48, 32}),
                         [](const ::testing::TestParamInfo<Shape>& shape) {
                             // Test names may hold only letters and digits here and must be
                             // unique: Shape{24, 16} becomes Size24Align16.
                             return "Size" + std::to_string(shape.param.size) + "Align" +
                                    std::to_string(shape.param.align);
                         });

TEST(ObjectMemory, PiecesOfOneSizeButAnotherAlignmentAreNotMixed) {
    if (!ObjectMemory::Pooled(64, 64)) GTEST_SKIP() << "not pooled in this build";
    // A piece given back at the default alignment is not handed out for a cache-line one.
    std::vector<void*> loose;
    for (int i = 0; i < 32; ++i) loose.push_back(ObjectMemory::Take(64, 16));
    for (void* p : loose) ObjectMemory::Give(p, 64, 16);
    for (int i = 0; i < 32; ++i) {
        void* p = ObjectMemory::Take(64, 64);
        EXPECT_TRUE(Aligned(p, 64));
        ObjectMemory::Give(p, 64, 64);
    }
}

TEST(ObjectMemory, SceneObjectsStartACacheLine) {
    World world;
    for (int i = 0; i < 16; ++i) EXPECT_TRUE(Aligned(&world.CreateObject(), 64));
}

}  // namespace
