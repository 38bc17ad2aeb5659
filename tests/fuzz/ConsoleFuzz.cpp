// The debug console of the real battle: any typed command is submitted through the console's
// own field and button, and the battle runs on after it.
#include "BattleWorld.h"
#include "FuzzSupport.h"
#include "Script/DebugScript.h"
#include "Script/GameManager.h"
#include "engine/ui/InputField.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::BattleWorld battle;
    GameManager::DebugMode = true;
    auto* console = battle.world.FindComponent<DebugScript>(true);
    if (!console) __builtin_trap();
    engine::InputField* field = console->DebugInputField.get();
    if (!field) __builtin_trap();
    field->SetText(std::string(fuzz::AsText(data, size)));
    console->OnDebugButtonCilck();
    battle.Frames(3);
    // The cap commands take any 32-bit number; the parser alone must agree with itself.
    if (auto n = DebugScript::CapArgument(fuzz::AsText(data, size));
        n && DebugScript::CapArgument("SBM " + std::to_string(*n)) != n)
        __builtin_trap();
    return 0;
}
