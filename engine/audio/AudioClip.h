#pragma once

#include <string>

namespace engine {

// A sound loaded by key; the backend decodes the file on first play.
struct AudioClip {
    std::string name;
    std::string path;
    float length = 0.f;  // seconds, from the file header
};

}  // namespace engine
