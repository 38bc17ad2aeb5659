// A sound recipe file from any text: a validated book or a RecipeError, and the short sounds of
// a valid book render to finite samples.
#include <cmath>
#include <string>

#include "FuzzSupport.h"
#include "JsonMutator.h"
#include "soundgen/RecipeError.h"
#include "soundgen/RecipeParser.h"
#include "soundgen/Renderer.h"

ARENA_FUZZ_JSON_MUTATOR()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    soundgen::RecipeBook book;
    try {
        book = soundgen::ParseRecipes(std::string(fuzz::AsText(data, size)));
    } catch (const soundgen::RecipeError&) {
        return 0;
    }
    // Rendering costs in proportion to length: a few short sounds keep every input quick.
    int rendered = 0;
    for (const soundgen::Sound& sound : book.sounds) {
        if (sound.duration > 0.25 || rendered == 2) continue;
        ++rendered;
        for (double v : soundgen::RenderSound(sound, book.peakDb))
            if (!std::isfinite(v)) __builtin_trap();
    }
    return 0;
}
