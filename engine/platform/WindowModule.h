#pragma once

#include <memory>
#include <string>

namespace engine {

class AssetDatabase;
class World;

// A window a program without one opens on demand: it shows the world it was opened on and
// photographs it. The window backend provides it from a module loaded at run time, so programs
// that never open one never load the window libraries.
class RunWindow {
public:
    virtual ~RunWindow() = default;
    // Handles pending window events; false once the window was asked to close.
    virtual bool PumpEvents() = 0;
    // Draws the world's current state and writes it, letterbox bars included, to a PNG.
    virtual bool SaveScreenshot(const std::string& path) = 0;
};

struct RunWindowOptions {
    bool visible = false;  // a hidden window still draws and photographs
    // A phone's screen of this size (0: a desktop window): the game lays out and draws at it,
    // the mouse is a finger, and screenshots have the phone's pixels.
    int phoneWidth = 0;
    int phoneHeight = 0;
    bool liveInput = true;  // false while a recording plays: only closing the window counts
};

// The module's entry point, exported under kOpenRunWindowSymbol with C linkage so the name is
// plain: a window on the world, or null with the reason in `error`.
using OpenRunWindowFn = RunWindow* (*)(World& world, AssetDatabase& assets, const RunWindowOptions& options,
                                       std::string& error);
inline constexpr char kOpenRunWindowSymbol[] = "arena_open_run_window";
// The SDL backend built as a module, looked for beside the executable.
inline constexpr char kSdlWindowModule[] = "arena_sdl_plugin.so";

// Loads `module` from the executable's folder (once; it then stays loaded) and opens a window
// through it. Null with the reason in `error`, naming the module, when it is missing or unusable.
std::unique_ptr<RunWindow> OpenRunWindow(World& world, AssetDatabase& assets, const RunWindowOptions& options,
                                         std::string& error, const std::string& module = kSdlWindowModule);

}  // namespace engine
