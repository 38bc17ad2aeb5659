// Feeds arbitrary bytes to the replay reader: it must answer with a replay or an error, never
// crash, and whatever it accepts must write back to bytes it reads the same way.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <variant>
#include <vector>

#include "engine/replay/ReplayFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> bytes(data, size);
    (void)engine::ReadReplay(bytes, "fuzz-build");
    auto result = engine::ReadReplay(bytes, "");
    if (const auto* replay = std::get_if<engine::Replay>(&result)) {
        std::vector<uint8_t> again = engine::WriteReplay(*replay);
        auto reread = engine::ReadReplay(again, "");
        if (!std::holds_alternative<engine::Replay>(reread)) std::abort();
        if (engine::WriteReplay(std::get<engine::Replay>(reread)) != again) std::abort();
    }
    return 0;
}
