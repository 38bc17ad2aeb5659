#include "engine/scene/ObjectMemory.h"

#include <array>
#include <bit>
#include <cstdint>
#include <mutex>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define ENGINE_PLAIN_OBJECT_MEMORY 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define ENGINE_PLAIN_OBJECT_MEMORY 1
#endif
#endif

namespace engine {

namespace {

constexpr std::size_t kBlock = std::size_t{2} << 20;  // the size of a huge page
constexpr std::size_t kStep = 16;
constexpr std::size_t kLargest = 1024;  // larger pieces come from the global functions
constexpr std::size_t kClasses = kLargest / kStep;
constexpr std::size_t kWideAlign = 64;  // a cache line; more comes from the global functions

struct FreePiece {
    FreePiece* next;
};

// Pieces are cut one after another from the current block, so what is made together lies together.
class Pool {
public:
    void* Take(std::size_t size, std::size_t align) {
        const std::size_t cls = Class(size);
        FreePiece*& head = free_[align > kStep][cls - 1];
        std::lock_guard lock(mutex_);
        if (FreePiece* piece = head) {
            head = piece->next;
            return piece;
        }
        // A piece of a cache line or less never straddles two: what a loop reads of it is one fetch.
        if (cls * kStep <= kWideAlign && cls * kStep > align) align = cls * kStep;
        auto at = (next_ + align - 1) & ~(static_cast<std::uintptr_t>(align) - 1);
        if (at + cls * kStep > end_) {
            at = NewBlock();
            at = (at + align - 1) & ~(static_cast<std::uintptr_t>(align) - 1);
        }
        next_ = at + cls * kStep;
        return reinterpret_cast<void*>(at);
    }

    void Give(void* memory, std::size_t size, std::size_t align) noexcept {
        const std::size_t cls = Class(size);
        std::lock_guard lock(mutex_);
        FreePiece*& head = free_[align > kStep][cls - 1];
        head = ::new (memory) FreePiece{head};
    }

private:
    // In steps of 16 bytes; up to a cache line, the next power of two (16, 32, 64).
    static std::size_t Class(std::size_t size) {
        if (size <= kWideAlign) size = std::bit_ceil(size < kStep ? kStep : size);
        return (size + kStep - 1) / kStep;
    }

    std::uintptr_t NewBlock() {
        void* block = ::operator new (kBlock, std::align_val_t{kBlock});
#if defined(__linux__) && defined(MADV_HUGEPAGE)
        madvise(block, kBlock, MADV_HUGEPAGE);  // only advice: without it, ordinary pages
#endif
        next_ = reinterpret_cast<std::uintptr_t>(block);
        end_ = next_ + kBlock;
        return next_;
    }

    std::mutex mutex_;
    std::array<std::array<FreePiece*, kClasses>, 2> free_{};  // by alignment (16, 64), then size
    std::uintptr_t next_ = 0, end_ = 0;
};

Pool& ThePool() {
    static Pool* pool = new Pool;  // never destroyed: objects may be freed during static destruction
    return *pool;
}

// Two alignments are pooled apart: the default one and a cache line.
std::size_t Normalized(std::size_t align) {
    return align <= kStep ? kStep : align <= kWideAlign ? kWideAlign : align;
}

}  // namespace

bool ObjectMemory::Pooled(std::size_t size, std::size_t align) {
#if defined(ENGINE_PLAIN_OBJECT_MEMORY)
    (void)size;
    (void)align;
    return false;
#else
    return size > 0 && size <= kLargest && align <= kWideAlign;
#endif
}

void* ObjectMemory::Take(std::size_t size, std::size_t align) {
    align = Normalized(align);
    if (Pooled(size, align)) return ThePool().Take(size, align);
    if (align > __STDCPP_DEFAULT_NEW_ALIGNMENT__) return ::operator new (size, std::align_val_t{align});
    return ::operator new(size);
}

void ObjectMemory::Give(void* memory, std::size_t size, std::size_t align) noexcept {
    if (!memory) return;
    align = Normalized(align);
    if (Pooled(size, align)) {
        ThePool().Give(memory, size, align);
    } else if (align > __STDCPP_DEFAULT_NEW_ALIGNMENT__) {
        ::operator delete (memory, std::align_val_t{align});
    } else {
        ::operator delete(memory);
    }
}

}  // namespace engine
