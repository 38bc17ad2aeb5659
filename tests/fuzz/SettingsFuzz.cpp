// The settings file from any bytes: the title's settings page reads it or keeps its check boxes,
// and a record read back from its own writing is the same record.
#include "FuzzSupport.h"
#include "JsonMutator.h"
#include "Title/Script/UI/Setting.h"
#include "engine/assets/BoolRecord.h"
#include "engine/core/ClassState.h"
#include "engine/platform/Platform.h"
#include "engine/scene/World.h"

ARENA_FUZZ_JSON_MUTATOR()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::AsText(data, size);
    const engine::BoolRecord record = engine::ReadBoolRecord(text);
    if (record.ok()) {
        std::vector<std::pair<std::string, bool>> members(record.values.begin(), record.values.end());
        const engine::BoolRecord again = engine::ReadBoolRecord(engine::WriteBoolRecord(members));
        if (!again.ok() || again.values != record.values) __builtin_trap();
    }

    engine::ClassState::ResetAll();
    {
        engine::World world;
        world.platform().dataFolder().SetPath(fuzz::ScratchFolder::Path().string());
        fuzz::ScratchFolder::Write(Setting::kFileName, text);
        Setting& page = world.CreateObject("Setting").AddComponent<Setting>();
        const bool loaded = page.LoadFromFile();
        if (loaded != (record.status != engine::BoolRecord::Status::Invalid)) __builtin_trap();
    }
    engine::ClassState::ResetAll();
    return 0;
}
