#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Names a layer list cannot take; the message says which and why.
class SortingLayerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The drawing order of sorting layers, back to front, as the game's data lists them. Renderers
// whose layer is not in the list draw with "Default", which every list holds.
class SortingLayers {
public:
    // The draw key keeps a layer in four bits.
    static constexpr size_t kMaxLayers = 16;

    // "Default" alone.
    SortingLayers();
    // Throws SortingLayerError for an empty or repeated name, a list without "Default", or
    // more than kMaxLayers names.
    explicit SortingLayers(std::vector<std::string> backToFront);

    // Position in the drawing order; unknown names get that of "Default".
    int IndexOf(std::string_view name) const;
    bool Contains(std::string_view name) const;
    const std::vector<std::string>& names() const { return names_; }

private:
    int Find(std::string_view name) const;

    std::vector<std::string> names_;
    int defaultIndex_ = 0;
};

}  // namespace engine
