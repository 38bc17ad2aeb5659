#pragma once

#include <string>
#include <string_view>

namespace engine {

// Keys are '/'-separated relative paths without extension. A key that could reach outside the
// asset roots (absolute, "..", ".", empty segments, backslashes, NUL) is not a key at all.
bool IsSafeKey(std::string_view key);

// "Images/bars" -> "bars".
std::string_view LastSegment(std::string_view key);

}  // namespace engine
