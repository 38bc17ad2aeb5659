#include "engine/sdl/SdlHost.h"

#include <SDL.h>
#include <SDL_image.h>

#include <fstream>
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/platform/Platform.h"
#include "engine/scene/World.h"
#include "engine/sdl/SdlAudio.h"
#include "engine/sdl/SdlGamepads.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/TextRenderer.h"
#include "engine/ui/TextInputFocus.h"

namespace engine {

SdlHost::SdlHost(World& world, AssetDatabase& assets, SdlAppConfig config)
    : world_(world), app_(std::move(config)) {
    if (!app_.ok()) return;
    app_.Attach(&world_);
    SetWindowIcon(assets);
    SetFontCoverage(assets);
    audio_ = std::make_unique<SdlAudio>(world_);
    audio_->Open();
    // While a recording plays, its devices stand in for the real ones.
    if (app_.liveInput()) {
        pads_ = std::make_unique<SdlGamepads>(world_.input());
        pads_->Open(&assets, world_.platform().dataFolderPath());
    }
    app_.AddEventHandler([this](const SDL_Event& e) {
        if (!pads_) return audio_->HandleEvent(e);
        if (e.type == SDL_TEXTEDITING) TextInputFocus::SetComposition(e.edit.text, e.edit.start);
        return pads_->HandleEvent(e) || audio_->HandleEvent(e);
    });
    app_.AddFrameHook([this] {
        audio_->Poll();
        if (pads_) pads_->Poll();
        // Text entry (and the on-screen keyboard on phones) only while a field has focus.
        app_.SetTextInputActive(TextInputFocus::wantsTextInput(), TextInputFocus::caretRect());
    });
}

// The game's drawing in the title bar and the task switcher; without the image the window keeps
// the desktop's default.
void SdlHost::SetWindowIcon(const AssetDatabase& assets) {
    const std::filesystem::path file = assets.Resolve(kWindowIcon);
    if (file.empty()) return;
    if (SDL_Surface* icon = IMG_Load(file.string().c_str())) {
        SDL_SetWindowIcon(app_.window(), icon);
        SDL_FreeSurface(icon);
        iconSet_ = true;
    }
}

// The characters the program's texts show pick the text font; lines starting with # explain them.
void SdlHost::SetFontCoverage(const AssetDatabase& assets) {
    const std::filesystem::path file = assets.Resolve(kFontCoverage);
    if (file.empty()) return;
    std::ifstream in(file);
    std::string coverage, line;
    while (std::getline(in, line))
        if (!line.starts_with('#')) coverage += line;
    if (!coverage.empty()) app_.renderer().text().fonts().SetCoverage(coverage);
}

SdlHost::~SdlHost() {
    // Controllers and the mixer close before the window and the world's sound go back to headless.
    pads_.reset();
    audio_.reset();
    app_.Attach(nullptr);
}

}  // namespace engine
