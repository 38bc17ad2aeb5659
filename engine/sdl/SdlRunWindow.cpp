// The window module's entry point: the SDL backend opened on a world that a program without a
// window runs, for showing the run and taking screenshots of it.
#include "engine/platform/WindowModule.h"
#include "engine/sdl/SdlHost.h"

#include <memory>
#include <type_traits>

namespace engine {

namespace {

class SdlRunWindow : public RunWindow {
public:
    SdlRunWindow(World& world, AssetDatabase& assets, const RunWindowOptions& options)
        : host_(world, assets, Config(options)) {}

    bool ok() const { return host_.ok(); }
    const std::string& error() const { return host_.error(); }
    bool PumpEvents() override { return host_.app().PumpEvents(); }
    bool SaveScreenshot(const std::string& path) override { return host_.app().SaveScreenshot(path); }

private:
    static SdlAppConfig Config(const RunWindowOptions& options) {
        if (options.phoneWidth > 0 && options.phoneHeight > 0)
            return SdlAppConfig::Phone(options.phoneWidth, options.phoneHeight, options.visible);
        SdlAppConfig config;
        config.hidden = !options.visible;
        config.vsync = false;  // runs go as fast as they can draw
        config.liveInput = options.liveInput;
        return config;
    }

    SdlHost host_;
};

}  // namespace

}  // namespace engine

extern "C" engine::RunWindow* arena_open_run_window(engine::World& world, engine::AssetDatabase& assets,
                                                    const engine::RunWindowOptions& options,
                                                    std::string& error) {
    auto window = std::make_unique<engine::SdlRunWindow>(world, assets, options);
    if (!window->ok()) {
        error = window->error();
        return nullptr;
    }
    return window.release();
}

static_assert(std::is_same_v<decltype(&arena_open_run_window), engine::OpenRunWindowFn>,
              "the entry point must have the type the loader calls it with");
