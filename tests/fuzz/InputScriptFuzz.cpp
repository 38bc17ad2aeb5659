// The headless runner's input script from any text: it parses or names the faulty line, and a
// parsed script can be played into an Input frame by frame.
#include "FuzzSupport.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::ScriptedInput script;
    try {
        script = engine::ScriptedInput::Parse(fuzz::AsText(data, size), "fuzz.input");
    } catch (const engine::ScriptParseError&) {
        return 0;
    }
    engine::Input input;
    for (uint64_t frame = 1; frame <= 64 && !script.finished(); ++frame) {
        script.Feed(input, frame, static_cast<double>(frame) / 60.0);
        input.BeginFrame(1.f / 60.f);
    }
    return 0;
}
