#include "engine/platform/DataFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

namespace engine {

namespace fs = std::filesystem;

namespace {

DataFolder::Result Fail(std::string_view name, const std::string& what) {
    return {false, fmt::format("cannot write \"{}\": {}", name, what)};
}

std::string SystemError(const char* step, int err) {
    return fmt::format("{} failed: {}", step, std::strerror(err));
}

// Writes everything, resuming after short writes and signals. 0 or an errno value.
int WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        data.remove_prefix(static_cast<size_t>(n));
    }
    return 0;
}

// Makes the rename itself durable; a folder that cannot be opened or synced only loses that.
void SyncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

std::optional<std::string> DataFolder::CheckName(std::string_view name) {
    if (name.empty()) return "the file name is empty";
    if (name == "." || name == "..") return fmt::format("\"{}\" is not a file name", name);
    for (char c : name) {
        if (c == '/' || c == '\\' || c == ':')
            return fmt::format(
                "the file name \"{}\" contains '{}': only plain names inside the data folder are allowed",
                name, c);
        if (c == '\0') return "the file name contains a NUL character";
    }
    return std::nullopt;
}

DataFolder::Result DataFolder::Prepare(std::string_view name, std::string& full) const {
    if (auto bad = CheckName(name)) return Fail(name, *bad);
    if (path_.empty()) return Fail(name, "no data folder is set");
    std::error_code ec;
    fs::create_directories(path_, ec);
    if (ec) return Fail(name, fmt::format("cannot create the data folder {}: {}", path_, ec.message()));
    full = (fs::path(path_) / std::string(name)).string();
    return {};
}

bool DataFolder::FileExists(std::string_view name) const {
    if (CheckName(name) || path_.empty()) return false;
    std::error_code ec;
    return fs::is_regular_file(fs::path(path_) / std::string(name), ec);
}

std::optional<std::string> DataFolder::ReadAllText(std::string_view name) const {
    if (!FileExists(name)) return std::nullopt;
    std::ifstream in(fs::path(path_) / std::string(name), std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(text).str();
}

DataFolder::Result DataFolder::WriteAllText(std::string_view name, std::string_view text) {
    std::string full;
    if (Result r = Prepare(name, full); !r) return r;
    std::string temp =
        (fs::path(path_) / fmt::format(".{}.tmp{}-{}", name, ::getpid(), ++tempCounter_)).string();

    auto injected = [this](WriteStep s) { return failAt_ == s; };
    int fd =
        injected(WriteStep::Open) ? -1 : ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return Fail(name,
                    SystemError("creating the temporary file", injected(WriteStep::Open) ? EIO : errno));

    // From here on the temporary file exists and must not be left behind on failure.
    auto abandon = [&](const std::string& what) {
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        return Fail(name, what);
    };
    if (injected(WriteStep::Write)) {
        WriteAll(fd, text.substr(0, text.size() / 2));
        return abandon(SystemError("writing", ENOSPC));
    }
    if (int err = WriteAll(fd, text)) return abandon(SystemError("writing", err));
    if (injected(WriteStep::Sync) || ::fsync(fd) != 0)
        return abandon(SystemError("syncing", injected(WriteStep::Sync) ? EIO : errno));
    int closed = ::close(fd);
    fd = -1;
    if (closed != 0) return abandon(SystemError("closing", errno));
    if (injected(WriteStep::Rename) || std::rename(temp.c_str(), full.c_str()) != 0)
        return abandon(SystemError("replacing the old file", injected(WriteStep::Rename) ? EIO : errno));
    SyncFolder(path_);
    return {};
}

DataFolder::Result DataFolder::AppendAllText(std::string_view name, std::string_view text) {
    std::string full;
    if (Result r = Prepare(name, full); !r) return r;
    int fd = ::open(full.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return Fail(name, SystemError("opening", errno));
    int err = WriteAll(fd, text);
    int closed = ::close(fd);
    if (err) return Fail(name, SystemError("appending", err));
    if (closed != 0) return Fail(name, SystemError("closing", errno));
    return {};
}

}  // namespace engine
