/*
 * Checks SlotPool, which hands out ids made of a slot index and a generation, so that an id kept
 * after its slot was given to a new occupant is recognised as stale. A slot passes through three
 * states: Add makes it live, Remove holds it back, and Recycle makes held-back slots available to
 * Add again. The tests cover these transitions, the wrap of narrow generations, walking while the
 * pool changes, the capacity limit and address stability. A long random run compares the pool with
 * a simple map-based model.
 */
#include "engine/core/SlotPool.h"

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {
namespace {

// Pool is deduced, so a const pool also binds and exercises the const iterators.
template <class Pool>
std::vector<int> Walk(Pool& pool) {
    std::vector<int> seen;
    for (int v : pool) seen.push_back(v);
    return seen;
}

TEST(SlotPoolTest, StaleIdReadsEmptyAfterRemoveAndAfterTheSlotIsReused) {
    SlotPool<int> pool;
    const SlotId first = pool.Add();
    pool[first.index] = 7;
    ASSERT_NE(pool.Get(first), nullptr);
    EXPECT_EQ(*pool.Get(first), 7);

    EXPECT_TRUE(pool.Remove(first));
    EXPECT_EQ(pool.Get(first), nullptr);
    EXPECT_FALSE(pool.Remove(first)) << "a second removal of the same occupant does nothing";
    EXPECT_EQ(pool.liveCount(), 0u);

    pool.Recycle();
    const SlotId second = pool.Add();
    pool[second.index] = 8;
    EXPECT_EQ(second.index, first.index) << "the recycled slot is taken";
    EXPECT_NE(second.generation, first.generation);
    EXPECT_EQ(pool.Get(first), nullptr);
    EXPECT_FALSE(pool.Remove(first));
    ASSERT_NE(pool.Get(second), nullptr);
    EXPECT_EQ(*pool.Get(second), 8);
    EXPECT_EQ(pool.Get(SlotId{}), nullptr) << "the default id names no slot";
}

TEST(SlotPoolTest, RemovedSlotIsHeldBackUntilRecycled) {
    SlotPool<int> pool;
    const SlotId a = pool.Add();
    pool.Remove(a);
    const SlotId b = pool.Add();
    EXPECT_NE(b.index, a.index) << "reused before Recycle";
    EXPECT_EQ(pool.slotCount(), 2u);

    pool.Remove(b);
    pool.Recycle();
    // The last slot recycled is the first one taken.
    EXPECT_EQ(pool.Add().index, b.index);
    EXPECT_EQ(pool.Add().index, a.index);
    EXPECT_EQ(pool.slotCount(), 2u);
}

// Slots are not cleared between occupants, so a vector's memory can serve the next one. The user
// of the pool has to reset the value; here clear() drops the elements but keeps the capacity of at
// least 100, and assigning 50 needs no new memory.
TEST(SlotPoolTest, ReusedSlotKeepsWhatItsLastOccupantLeft) {
    SlotPool<std::vector<int>> pool;
    const SlotId a = pool.Add();
    pool[a.index].assign(100, 1);
    const int* buffer = pool[a.index].data();
    pool.Remove(a);
    EXPECT_EQ(pool[a.index].size(), 100u) << "Remove leaves the value alone";
    pool[a.index].clear();
    pool.Recycle();
    const SlotId b = pool.Add();
    ASSERT_EQ(b.index, a.index);
    pool[b.index].assign(50, 2);
    EXPECT_EQ(pool[b.index].data(), buffer) << "the buffer was reused";
}

// Generations of one slot, occupant after occupant.
template <class Pool>
std::vector<uint32_t> Generations(Pool& pool, size_t occupants) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < occupants; ++i) {
        const SlotId id = pool.Add();
        // Recycling after each removal leaves slot 0 free each time, so the pool never grows.
        EXPECT_EQ(id.index, 0u);
        out.push_back(id.generation);
        pool.Remove(id);
        pool.Recycle();
    }
    return out;
}

// The first occupant gets generation 1 and the count wraps to 0 after the mask. With 10 bits,
// occupant i has generation (i + 1) mod 1024, so entry 1022 holds 1023 and entry 1023 holds 0.
TEST(SlotPoolTest, GenerationWrapsWithinItsBits) {
    SlotPool<int, 1> one;
    EXPECT_EQ(Generations(one, 4), (std::vector<uint32_t>{1, 0, 1, 0}));
    SlotPool<int, 2> two;
    EXPECT_EQ(Generations(two, 5), (std::vector<uint32_t>{1, 2, 3, 0, 1}));
    SlotPool<int, 10> ten;
    const std::vector<uint32_t> tens = Generations(ten, 1025);
    EXPECT_EQ(tens[1022], 1023u);
    EXPECT_EQ(tens[1023], 0u);
    EXPECT_EQ(tens[1024], 1u);
    // The outer parentheses keep the macro from splitting its arguments at the template's comma.
    EXPECT_EQ((SlotPool<int, 10>::kGenerationMask), 1023u);
    EXPECT_EQ(SlotPool<int>::kGenerationMask, UINT32_MAX);
}

TEST(SlotPoolTest, IdAsOldAsAFullTurnOfTheGenerationNamesTheSlotAgain) {
    // The limit of a narrow generation, stated so a change to it is seen.
    SlotPool<int, 2> pool;
    const SlotId old = pool.Add();
    for (int i = 0; i < 4; ++i) {
        // The old id goes stale after the first turn, so the current id is looked up by index.
        pool.Remove(pool.IdAt(old.index));
        pool.Recycle();
        // On the last turn the free slot already carries the old generation.
        EXPECT_EQ(pool.Get(old), nullptr) << "a free slot names nothing";
        const SlotId now = pool.Add();
        // Two bits give four generations: the old id has 1, and the reuses carry 2, 3, 0 and then
        // 1 again, which matches at i == 3.
        EXPECT_EQ(pool.Get(old) != nullptr, i == 3) << "after " << i + 1 << " reuses";
        EXPECT_NE(pool.Get(now), nullptr);
    }
}

TEST(SlotPoolTest, ManyAddRemoveCyclesAgreeWithAPlainModel) {
    SlotPool<int> pool;
    std::map<uint32_t, std::pair<SlotId, int>> live;  // by index
    std::vector<SlotId> stale;
    // Model of the slots that are not live: heldBack counts those removed since the last Recycle,
    // recycled those Add may take.
    size_t heldBack = 0, recycled = 0;
    std::mt19937 random(20240611);
    int next = 0;
    for (int round = 0; round < 20000; ++round) {
        const unsigned op = random() % 10;
        // About half the rounds add, four in ten remove and one in ten recycles. An empty pool
        // adds instead, which also keeps the modulo by live.size() below from dividing by zero.
        if (op < 5 || live.empty()) {
            const size_t slotsBefore = pool.slotCount();
            const SlotId id = pool.Add();
            ASSERT_EQ(live.count(id.index), 0u) << "a live slot was handed out again";
            // The pool may grow only when no recycled slot is left.
            ASSERT_EQ(pool.slotCount(), slotsBefore + (recycled ? 0 : 1)) << "a free slot was passed over";
            if (recycled) --recycled;
            pool[id.index] = next;
            live[id.index] = {id, next++};
        } else if (op < 9) {
            auto it = std::next(live.begin(), static_cast<long>(random() % live.size()));
            ASSERT_TRUE(pool.Remove(it->second.first));
            stale.push_back(it->second.first);
            live.erase(it);
            ++heldBack;
        } else {
            pool.Recycle();
            recycled += heldBack;
            heldBack = 0;
        }
        ASSERT_EQ(pool.liveCount(), live.size());
        // Each slot is in exactly one of the three states, so the counts must add up after each
        // operation.
        ASSERT_EQ(pool.slotCount(), live.size() + heldBack + recycled);
    }
    for (const auto& [index, entry] : live) {
        ASSERT_NE(pool.Get(entry.first), nullptr);
        EXPECT_EQ(*pool.Get(entry.first), entry.second);
    }
    // The full 32-bit generation cannot come round in 20000 operations, so no stale id may match
    // again.
    for (const SlotId& id : stale) EXPECT_EQ(pool.Get(id), nullptr);
    std::vector<int> expected;
    // The map is ordered by index, which gives the order the walk must follow.
    for (const auto& [index, entry] : live) expected.push_back(entry.second);
    EXPECT_EQ(Walk(pool), expected) << "the walk visits every live slot once, in index order";
}

TEST(SlotPoolTest, WalkSkipsFreeSlotsAndFollowsChangesAhead) {
    SlotPool<int> pool;
    std::vector<SlotId> ids;
    for (int i = 0; i < 6; ++i) {
        ids.push_back(pool.Add());
        pool[ids.back().index] = i;
    }
    pool.Remove(ids[0]);
    pool.Remove(ids[3]);
    pool.Remove(ids[4]);
    EXPECT_EQ(Walk(pool), (std::vector<int>{1, 2, 5}));
    const auto& constPool = pool;
    EXPECT_EQ(Walk(constPool), (std::vector<int>{1, 2, 5}));

    std::vector<int> seen;
    // end() is evaluated on each pass, so a slot added during the walk is still reached. At value
    // 1 the loop removes slot 2 ahead of it and adds slot 6: 2 is skipped and 6 is visited last.
    for (auto it = pool.begin(); it != pool.end(); ++it) {
        seen.push_back(*it);
        EXPECT_EQ(pool.Get(it.id()), &*it);
        if (*it == 1) {
            pool.Remove(ids[2]);
            const SlotId added = pool.Add();  // nothing recycled: a new slot at the end
            pool[added.index] = 6;
        }
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 5, 6}));

    SlotPool<int> empty;
    EXPECT_EQ(Walk(empty), std::vector<int>{});
    empty.Remove(empty.Add());
    EXPECT_EQ(Walk(empty), std::vector<int>{}) << "only free slots";
}

TEST(SlotPoolTest, FullPoolRefusesANewSlotButTakesARecycledOne) {
    // The constructor argument caps the number of slots, not the number of live values, so
    // removing one makes no room until Recycle.
    SlotPool<int> pool(2);
    const SlotId a = pool.Add();
    pool.Add();
    EXPECT_TRUE(pool.full());
    EXPECT_THROW(pool.Add(), std::length_error);
    pool.Remove(a);
    EXPECT_TRUE(pool.full()) << "a held-back slot is not free yet";
    pool.Recycle();
    EXPECT_FALSE(pool.full());
    EXPECT_EQ(pool.Add().index, a.index);
    EXPECT_EQ(pool.slotCount(), 2u);
}

TEST(SlotPoolTest, StableSlotsKeepTheirAddressWhileThePoolGrows) {
    // The generation width is spelled out only to reach the storage parameter after it.
    SlotPool<std::string, 32, SlotStorage::Stable> pool;
    const SlotId first = pool.Add();
    const std::string* address = &pool[first.index];
    // Enough additions to force growth, which could move the elements of a single contiguous
    // buffer and leave the saved pointer dangling.
    for (int i = 0; i < 5000; ++i) pool.Add();
    EXPECT_EQ(pool.Get(first), address);
}

}  // namespace
}  // namespace engine
