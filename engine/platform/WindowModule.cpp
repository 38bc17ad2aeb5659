#include "engine/platform/WindowModule.h"

#include <dlfcn.h>

#include <filesystem>
#include <map>
#include <system_error>

namespace engine {

namespace {

// The folder of the running executable, or empty when the system does not say.
std::filesystem::path ExecutableFolder() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe.parent_path();
}

struct Loaded {
    OpenRunWindowFn open = nullptr;
    std::string error;
};

// Modules stay loaded for the life of the process: windows they made may outlive any caller,
// and the window libraries register process-wide handlers.
const Loaded& Load(const std::string& module) {
    static std::map<std::string, Loaded> loaded;
    if (auto it = loaded.find(module); it != loaded.end()) return it->second;
    Loaded result;
    std::filesystem::path folder = ExecutableFolder();
    std::filesystem::path file = folder.empty() ? std::filesystem::path(module) : folder / module;
    // Every symbol is bound now, so a module that does not fit this program is refused here,
    // with the missing name, rather than failing later in the middle of a frame.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        result.error = "the window module " + module + " could not be loaded from " +
                       (folder.empty() ? std::string("the library path") : folder.string()) + ": " +
                       (why ? why : "unknown reason");
    } else if (void* entry = dlsym(handle, kOpenRunWindowSymbol)) {
        result.open = reinterpret_cast<OpenRunWindowFn>(entry);
    } else {
        result.error = "the window module " + file.string() + " has no entry point " + kOpenRunWindowSymbol;
    }
    return loaded.emplace(module, std::move(result)).first->second;
}

}  // namespace

std::unique_ptr<RunWindow> OpenRunWindow(World& world, AssetDatabase& assets, const RunWindowOptions& options,
                                         std::string& error, const std::string& module) {
    const Loaded& m = Load(module);
    if (!m.open) {
        error = m.error;
        return nullptr;
    }
    return std::unique_ptr<RunWindow>(m.open(world, assets, options, error));
}

}  // namespace engine
