#pragma once

#include <memory>
#include <string>

#include "engine/sdl/SdlApp.h"

namespace engine {

class AssetDatabase;
class SdlAudio;
class SdlGamepads;
class World;

// Everything a windowed run needs around a world: the window and renderer, the mixer, the
// game controllers and text entry for focused fields, wired to each other once.
class SdlHost {
public:
    SdlHost(World& world, AssetDatabase& assets, SdlAppConfig config = {});
    ~SdlHost();
    SdlHost(const SdlHost&) = delete;
    SdlHost& operator=(const SdlHost&) = delete;

    bool ok() const { return app_.ok(); }
    const std::string& error() const { return app_.error(); }
    SdlApp& app() { return app_; }
    // The mixer (null when no window could be opened).
    SdlAudio* audio() { return audio_.get(); }
    bool RunFrame() { return app_.RunFrame(); }
    void Run() { app_.Run(); }
    // The window shows the game's icon (false when the image is missing).
    bool iconSet() const { return iconSet_; }

    static constexpr const char* kWindowIcon = "Images/WindowIcon.png";
    // Every character the program's texts show, which the text font must have.
    static constexpr const char* kFontCoverage = "Fonts/Coverage.txt";

private:
    void SetWindowIcon(const AssetDatabase& assets);
    void SetFontCoverage(const AssetDatabase& assets);

    World& world_;
    SdlApp app_;
    std::unique_ptr<SdlAudio> audio_;
    std::unique_ptr<SdlGamepads> pads_;
    bool iconSet_ = false;
};

}  // namespace engine
