#pragma once

// Shared pieces of the fuzz targets: the input as text, a scratch asset folder that holds the
// input as a file of the game's asset layout, and a battle world on the game's own assets.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

namespace fuzz {

inline std::string_view AsText(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A folder of this process under the system's temporary folder, removed at exit.
class ScratchFolder {
public:
    static const std::filesystem::path& Path() {
        static ScratchFolder folder;
        return folder.path_;
    }

    // Writes `text` to `relative` under the folder, creating its folders.
    static std::filesystem::path Write(const std::string& relative, std::string_view text) {
        const std::filesystem::path file = Path() / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        if (!out) std::abort();
        return file;
    }

private:
    ScratchFolder() {
        std::string name = (std::filesystem::temp_directory_path() / "arena-fuzz-XXXXXX").string();
        if (!mkdtemp(name.data())) std::abort();
        path_ = name;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    std::filesystem::path path_;
};

}  // namespace fuzz
