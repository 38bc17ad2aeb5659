#pragma once

#include <stdexcept>

namespace engine {

// A template or scene file that cannot be built; the message names the file, the place and the reason.
class LoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace engine
