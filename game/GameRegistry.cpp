#include "GameRegistry.h"

namespace game {
void RegisterComponents() {}
}  // namespace game
