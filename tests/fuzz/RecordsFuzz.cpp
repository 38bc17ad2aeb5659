// The records file from any bytes: the game reads it as its records or keeps it aside and starts
// afresh, and a table read back from its own writing is the same table.
#include "FuzzSupport.h"
#include "JsonMutator.h"
#include "Script/PersonalRecords.h"
#include "engine/assets/NumberTable.h"
#include "engine/core/ClassState.h"
#include "engine/platform/Application.h"
#include "engine/platform/Platform.h"
#include "engine/scene/World.h"

ARENA_FUZZ_JSON_MUTATOR()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::AsText(data, size);
    const engine::NumberTable table = engine::ReadNumberTable(text);
    if (table.ok()) {
        const engine::NumberTable again = engine::ReadNumberTable(engine::WriteNumberTable(table));
        if (!again.ok() || again.groups != table.groups) __builtin_trap();
    }

    engine::ClassState::ResetAll();
    {
        engine::World world;
        world.platform().dataFolder().SetPath(fuzz::ScratchFolder::Path().string());
        fuzz::ScratchFolder::Write(std::string(PersonalRecords::kFileName), text);
        const PersonalRecords::Table records = PersonalRecords::Load();
        for (const PersonalRecords::Entry& e : records)
            if (!(e.longestSurvival >= 0.0)) __builtin_trap();
        PersonalRecords::Submit(PersonalRecords::Mode::Normal, 1, 1.0);
        // Whatever was there, what is there now is a records file.
        const std::optional<std::string> now = engine::Application::ReadAllText(PersonalRecords::kFileName);
        if (!now || !engine::ReadNumberTable(*now).ok()) __builtin_trap();
    }
    engine::ClassState::ResetAll();
    return 0;
}
