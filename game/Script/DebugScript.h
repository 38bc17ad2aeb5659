#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Routine.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/InputField.h"

// Debugging aids of the battle: debug keys (most only in debug mode) and a typed command console
// that freezes the game while it is open.
class DebugScript : public engine::Component {
    ENGINE_COMPONENT(DebugScript, engine::Component)
public:
    static void Describe(engine::TypeBuilder<DebugScript>& t);

    engine::Handle<engine::SceneObject> DebugUI;  // the console; its child "Debug_Window" has an image
    engine::Handle<engine::InputField> DebugInputField;
    bool isMouseFollowMode = false;
    static bool DebugUIActive;  // the console is open; the pause menu stands aside meanwhile

    void OnActivate() override;
    void OnTick() override;

    // The console's submit button: runs the typed command, then closes (or opens) the console.
    void OnDebugButtonCilck();
    // The keep-text check box.
    void OnDebugToogleChange();
    void HandleDebugInput();
    void HandleDebugModifications();

    // Runs one command text as the console does, without touching the window. Any bytes are
    // accepted; a text that names no command does nothing.
    void RunCommand(std::string_view text);
    // The second space-separated piece of a cap command as a 32-bit integer, if it is one.
    static std::optional<int32_t> CapArgument(std::string_view text);

    bool debugUIVisible() const { return isDebugUIVisible; }
    bool debugToggleOn() const { return isDebugToggleOn; }

    static void ResetClassState() { DebugUIActive = false; }

private:
    bool TypingInConsole() const;
    void ToggleConsole();
    void ApplyConsoleTimeScale();
    void ShowConsole(bool visible);
    void SpawnCreeperHead(engine::Vec3 at);
    void RemoveTagged(std::initializer_list<const char*> tags, int damageValue);
    void SubmitOnReturn(const std::string& text);
    engine::Routine DebugSound(float delay);

    bool isDebugUIVisible = false;
    bool isDebugToggleOn = false;
};
