#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace engine {

// A slot's index and the generation of its occupant.
struct SlotId {
    uint32_t index = UINT32_MAX;
    uint32_t generation = 0;

    constexpr bool operator==(const SlotId&) const = default;
};

// Contiguous slots are the fastest to look up; stable ones never move, for users that hold a
// reference to a slot while more are added.
enum class SlotStorage { Contiguous, Stable };

// Slots that are reused, each with a generation that changes when its occupant is removed, so an
// id kept past its occupant reads empty instead of naming the next one. Generations count in
// `GenerationBits` bits and wrap; an id that old would name the slot again.
//
// A removed slot is held back until Recycle(): whatever still looks at it during the same pass
// never meets a new occupant. Remove leaves the slot's value alone (a value may be in use by the
// very call that removes it) and Add hands a reused slot over as its last occupant left it, so
// buffers it kept are reused too; the new occupant overwrites what it needs.
template <class T, unsigned GenerationBits = 32, SlotStorage Storage = SlotStorage::Contiguous>
class SlotPool {
    static_assert(GenerationBits >= 1 && GenerationBits <= 32);
    // The generation, with kFree set while the slot has no occupant: no id carries that bit, so a
    // lookup is one compare.
    using Stamp = std::conditional_t<(GenerationBits < 32), uint32_t, uint64_t>;
    static constexpr Stamp kFree = Stamp{1} << GenerationBits;

    struct Slot {
        T value{};
        Stamp stamp = 1 | kFree;
    };
    static constexpr bool kStable = Storage == SlotStorage::Stable;
    // Stable slots are allocated one by one: an index costs one more load, never a move.
    using Slots = std::conditional_t<kStable, std::vector<std::unique_ptr<Slot>>, std::vector<Slot>>;

public:
    static constexpr uint32_t kGenerationMask =
        GenerationBits == 32 ? UINT32_MAX : (1u << GenerationBits) - 1;
    static constexpr size_t kMaxSlots = UINT32_MAX;  // UINT32_MAX itself is the index of no slot

    explicit SlotPool(size_t maxSlots = kMaxSlots) : maxSlots_(maxSlots < kMaxSlots ? maxSlots : kMaxSlots) {}

    // No recycled slot is free and no more may be made.
    bool full() const { return free_.empty() && slots_.size() >= maxSlots_; }

    // Takes the most recently recycled slot, or a new one; throws std::length_error when full.
    SlotId Add() {
        uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            if (full()) throw std::length_error("slot pool full");
            index = static_cast<uint32_t>(slots_.size());
            if constexpr (kStable) {
                slots_.push_back(std::make_unique<Slot>());
            } else {
                slots_.emplace_back();
            }
        }
        Slot& s = At(index);
        s.stamp &= ~kFree;
        ++live_;
        return {index, static_cast<uint32_t>(s.stamp)};
    }

    // The occupant the id names, or null once it has been removed.
    T* Get(SlotId id) {
        if (id.index >= slots_.size()) return nullptr;
        Slot& s = At(id.index);
        return s.stamp == id.generation ? &s.value : nullptr;
    }
    const T* Get(SlotId id) const { return const_cast<SlotPool*>(this)->Get(id); }

    // Room for `count` slots and as many removals within a pass, without growing.
    void Reserve(size_t count) {
        slots_.reserve(count);
        free_.reserve(count);
        heldBack_.reserve(count);
    }

    // Ends the occupancy the id names; false if it had already ended.
    bool Remove(SlotId id) {
        if (!Get(id)) return false;
        Slot& s = At(id.index);
        s.stamp = ((s.stamp + 1) & kGenerationMask) | kFree;
        --live_;
        heldBack_.push_back(id.index);
        return true;
    }

    // Slots removed since the last call may be reused from now on.
    void Recycle() {
        free_.insert(free_.end(), heldBack_.begin(), heldBack_.end());
        heldBack_.clear();
    }

    // Where the slot lies that the Add `ahead` calls after the next one will take, or null when
    // that is not known yet: for fetching it ahead of a burst of additions.
    const void* UpcomingSlot(size_t ahead) const {
        return ahead < free_.size() ? &At(free_[free_.size() - 1 - ahead]) : nullptr;
    }
    // By index, live or not: the value as its last occupant left it.
    T& operator[](uint32_t index) { return At(index).value; }
    const T& operator[](uint32_t index) const { return At(index).value; }
    bool IsLive(uint32_t index) const { return index < slots_.size() && !(At(index).stamp & kFree); }
    SlotId IdAt(uint32_t index) const {
        return {index, static_cast<uint32_t>(At(index).stamp & kGenerationMask)};
    }

    size_t liveCount() const { return live_; }
    size_t slotCount() const { return slots_.size(); }  // live or not; never shrinks

    // Walks the live slots in index order. Slots removed during the walk are skipped once removed,
    // slots added are visited when they lie ahead.
    template <bool Const>
    class Walker {
        using Pool = std::conditional_t<Const, const SlotPool, SlotPool>;

    public:
        using value_type = T;
        using difference_type = std::ptrdiff_t;

        Walker() = default;
        Walker(Pool* pool, uint32_t index) : pool_(pool), index_(index) { SkipFree(); }

        auto& operator*() const { return pool_->At(index_).value; }
        SlotId id() const { return pool_->IdAt(index_); }
        Walker& operator++() {
            ++index_;
            SkipFree();
            return *this;
        }
        void operator++(int) { ++*this; }
        bool operator==(std::default_sentinel_t) const { return index_ >= pool_->slots_.size(); }

    private:
        void SkipFree() {
            while (index_ < pool_->slots_.size() && (pool_->At(index_).stamp & kFree)) ++index_;
        }

        Pool* pool_ = nullptr;
        uint32_t index_ = 0;
    };

    Walker<false> begin() { return {this, 0}; }
    Walker<true> begin() const { return {this, 0}; }
    std::default_sentinel_t end() const { return {}; }

private:
    Slot& At(uint32_t index) {
        if constexpr (kStable) {
            return *slots_[index];
        } else {
            return slots_[index];
        }
    }
    const Slot& At(uint32_t index) const { return const_cast<SlotPool*>(this)->At(index); }

    Slots slots_;
    std::vector<uint32_t> free_;      // reusable now, the last pushed taken first
    std::vector<uint32_t> heldBack_;  // removed since the last Recycle()
    size_t live_ = 0;
    size_t maxSlots_;
};

}  // namespace engine
