/*
 * Exception type for WAV failures; the message is available through what().
 */
#pragma once

#include <stdexcept>
#include <string>

namespace soundgen {

class WavError : public std::runtime_error {
public:
    explicit WavError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace soundgen
