#pragma once

namespace engine {

class Platform {
public:
};

}  // namespace engine
