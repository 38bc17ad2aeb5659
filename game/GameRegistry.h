#pragma once

namespace game {
// Makes every game component type known to the template and scene loader.
void RegisterComponents();
}  // namespace game
