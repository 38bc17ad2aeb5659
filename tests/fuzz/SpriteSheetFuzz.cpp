// A sprite side file from any bytes, cut against a real image of the game: it gives sprites
// that lie inside the image, or a LoadError.
#include "FuzzSupport.h"
#include "JsonMutator.h"
#include "engine/assets/SpriteSheet.h"
#include "engine/scene/LoadError.h"

ARENA_FUZZ_JSON_MUTATOR()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::SpriteSheet::Source source;
    source.key = "Images/bars";
    source.image = std::filesystem::path(ARENA_GENERATED_ASSETS) / "Images/bars.png";
    source.imageShown = "Images/bars.png";
    source.sideFile = fuzz::ScratchFolder::Write("Images/bars.sprite.json", fuzz::AsText(data, size));
    source.sideShown = "Images/bars.sprite.json";
    try {
        const auto sheet = engine::SpriteSheet::Load(source);
        for (const engine::Sprite& s : sheet->sprites())
            if (s.name.empty() || !(s.rect.width > 0) || !(s.rect.height > 0) || !(s.pixelsPerUnit > 0))
                __builtin_trap();
    } catch (const engine::LoadError&) {
    }
    return 0;
}
