/*
 * Turns an image file into tightly packed ARGB8888 rows by way of an SDL surface, converting it
 * first if its format differs, and frees what it decoded on success and failure alike.
 */
#include "engine/sdl/SdlImages.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>

namespace engine {

bool LoadImageFile(const std::string& path, DecodedImage& out, std::string& error) {
    SDL_Surface* surface = IMG_Load(path.c_str());
    if (!surface) {
        error = IMG_GetError();
        return false;
    }
    SDL_Surface* argb = surface->format->format == SDL_PIXELFORMAT_ARGB8888
                            ? surface
                            : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) {
        error = SDL_GetError();
        SDL_FreeSurface(surface);
        return false;
    }
    SDL_LockSurface(argb);
    out.width = argb->w;
    out.height = argb->h;
    out.argb.resize(static_cast<size_t>(argb->w) * argb->h);
    const auto* src = static_cast<const uint32_t*>(argb->pixels);
    // A surface row may be padded, so the source steps by pitch and the output by width: 3 pixels
    // wide with a 16-byte pitch, row 1 is read at 4 and written at 3.
    for (int y = 0; y < argb->h; ++y)
        std::copy_n(src + static_cast<size_t>(y) * (argb->pitch / 4), argb->w,
                    out.argb.begin() + static_cast<std::ptrdiff_t>(y) * argb->w);
    SDL_UnlockSurface(argb);
    // Without a conversion both pointers name one surface, which must be freed once.
    if (argb != surface) SDL_FreeSurface(argb);
    SDL_FreeSurface(surface);
    return true;
}

}  // namespace engine
