#pragma once

namespace engine {

// Makes the toolkit's component types known to the template and scene loader by name.
void RegisterUiComponents();

}  // namespace engine
