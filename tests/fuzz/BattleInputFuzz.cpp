// The headless runner on the battle scene with a scripted input from any text: a script that
// parses plays two seconds of the real battle, as `arena-sim --input` would.
#include <memory>

#include "FuzzSupport.h"
#include "GameRegistry.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/ClassState.h"
#include "engine/headless/HeadlessRunner.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    game::RegisterComponents();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::unique_ptr<engine::ScriptedInput> script;
    try {
        script = std::make_unique<engine::ScriptedInput>(
            engine::ScriptedInput::Parse(fuzz::AsText(data, size), "fuzz.input"));
    } catch (const engine::ScriptParseError&) {
        return 0;
    }
    engine::ClassState::ResetAll();
    {
        engine::HeadlessRunner runner(engine::AssetDatabase::Default(),
                                      {.scene = "SampleScene", .seconds = 2.0, .seed = 3});
        runner.world().input().SetScript(std::move(script));
        if (!runner.Begin()) __builtin_trap();
        runner.Run();
    }
    engine::ClassState::ResetAll();
    return 0;
}
