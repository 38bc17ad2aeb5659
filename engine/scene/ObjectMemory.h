#pragma once

#include <cstddef>

namespace engine {

// Memory for scene objects and components. They are read all over each frame in an order that
// has nothing to do with where they lie, so they are carved from large blocks the system may back
// with huge pages: many thousands of them then share a few translation entries instead of
// needing one per page. A freed piece goes back to a list for its size and alignment and is
// handed out again; the blocks are kept for the life of the process. Thread-safe.
// Sanitizer builds take every piece from the global allocation functions, so misuse is caught.
class ObjectMemory {
public:
    static void* Take(std::size_t size, std::size_t align);
    // `size` and `align` as given to Take.
    static void Give(void* memory, std::size_t size, std::size_t align) noexcept;
    // Whether pieces of this size and alignment are pooled (false for all in sanitizer builds).
    static bool Pooled(std::size_t size, std::size_t align);
};

}  // namespace engine
