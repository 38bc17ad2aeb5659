#pragma once

#include <SDL2/SDL_keycode.h>

#include "engine/input/KeyCode.h"

namespace engine {

// The game's key for an SDL key symbol; KeyCode::None for keys the game has no name for.
KeyCode KeyFromSdl(SDL_Keycode key);

}  // namespace engine
