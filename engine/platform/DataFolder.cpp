#include "engine/platform/DataFolder.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <climits>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <random>
#include <set>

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

constexpr std::string_view kTempMark = ".tmp-";
// A temporary older than this is no write in progress (a write takes milliseconds).
constexpr auto kStaleAge = std::chrono::minutes(10);

// A number no other write of any process is likely to take: a random start per process, then
// one step per write. Creation with O_EXCL still retries should it collide.
uint64_t NextTempId() {
    static const uint64_t start = [] {
        std::random_device device;
        return (uint64_t{device()} << 32) ^ device();
    }();
    static std::atomic<uint64_t> counter{0};
    uint64_t x = start + 0x9E3779B97F4A7C15ull * ++counter;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// ".<name>.tmp-<pid>-<id>", the name cut short where the whole would pass the name limit.
std::string TempName(std::string_view name) {
    std::string suffix = fmt::format("{}{}-{:016x}", kTempMark, ::getpid(), NextTempId());
    size_t room = NAME_MAX - 1 - suffix.size();
    return fmt::format(".{}{}", name.substr(0, room), suffix);
}

bool AllOf(std::string_view s, bool (*ok)(char)) {
    return !s.empty() && std::all_of(s.begin(), s.end(), ok);
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsHex(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'f');
}

// The writer's process id of a temporary name (also of the older ".<name>.tmp<pid>-<n>" form).
std::optional<long> TempWriter(std::string_view name) {
    if (name.size() < 2 || name[0] != '.') return std::nullopt;
    size_t dash = name.rfind('-');
    if (dash == std::string_view::npos || !AllOf(name.substr(dash + 1), IsHex)) return std::nullopt;
    std::string_view head = name.substr(0, dash);
    size_t digits = head.size();
    while (digits > 0 && IsDigit(head[digits - 1])) --digits;
    std::string_view pid = head.substr(digits);
    head = head.substr(0, digits);
    if (head.ends_with('-')) head.remove_suffix(1);
    if (pid.empty() || head.size() < 5 || !head.ends_with(".tmp")) return std::nullopt;
    long value = 0;
    if (std::from_chars(pid.data(), pid.data() + pid.size(), value).ec != std::errc()) return std::nullopt;
    return value;
}

// The temporary names of this process's writes under way (file names only: each is unique).
std::mutex inFlightMutex;
std::set<std::string> inFlight;

// Holds a temporary name as a write under way for as long as it lives.
class InFlight {
public:
    explicit InFlight(std::string name) : name_(std::move(name)) {
        std::lock_guard lock(inFlightMutex);
        inFlight.insert(name_);
    }
    ~InFlight() {
        std::lock_guard lock(inFlightMutex);
        inFlight.erase(name_);
    }
    InFlight(const InFlight&) = delete;
    InFlight& operator=(const InFlight&) = delete;

private:
    std::string name_;
};

bool UnderWay(const std::string& name) {
    std::lock_guard lock(inFlightMutex);
    return inFlight.contains(name);
}

// A temporary of this process is stale unless one of its writes holds it; another process's
// once that process is gone, or when it is too old to be a write in progress (the process id
// may have been reused).
bool IsStale(const fs::directory_entry& entry, long writer) {
    if (writer == ::getpid()) return !UnderWay(entry.path().filename().string());
    if (writer <= 0 || writer > INT_MAX || (::kill(static_cast<pid_t>(writer), 0) != 0 && errno == ESRCH))
        return true;
    std::error_code ec;
    auto written = entry.last_write_time(ec);
    return !ec && fs::file_time_type::clock::now() - written > kStaleAge;
}

}  // namespace

DataFolder::DataFolder(std::string path) : path_(std::move(path)) {
    RemoveStaleTemporaries();
}

void DataFolder::SetPath(std::string path) {
    path_ = std::move(path);
    RemoveStaleTemporaries();
}

bool DataFolder::IsTemporaryName(std::string_view name) {
    return TempWriter(name).has_value();
}

void DataFolder::RemoveStaleTemporaries() const {
    if (path_.empty()) return;
    std::error_code ec;
    for (fs::directory_iterator it(path_, ec), end; !ec && it != end; it.increment(ec)) {
        std::optional<long> writer = TempWriter(it->path().filename().string());
        std::error_code kind;
        if (writer && it->is_regular_file(kind) && IsStale(*it, *writer)) {
            std::error_code ignored;  // one that cannot be removed is only left over
            fs::remove(it->path(), ignored);
        }
    }
}

std::optional<std::string> DataFolder::Escapes(const std::string& full) const {
    struct stat st {};
    if (::lstat(full.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return std::nullopt;
    std::error_code ec;
    fs::path target = fs::canonical(full, ec);
    if (ec) return "it is a symbolic link to nothing";
    fs::path folder = fs::canonical(path_, ec);
    if (ec) return fmt::format("the data folder {} cannot be resolved: {}", path_, ec.message());
    fs::path inside = target.lexically_relative(folder);
    if (inside.empty() || *inside.begin() == ".." || *inside.begin() == ".")
        return "it is a symbolic link that leads outside the data folder";
    return std::nullopt;
}

std::optional<std::string> DataFolder::CheckName(std::string_view name) {
    if (name.empty()) return "the file name is empty";
    if (name == "." || name == "..") return fmt::format("\"{}\" is not a file name", name);
    if (name.size() > NAME_MAX)
        return fmt::format("the file name is {} bytes long, more than the limit of {}", name.size(),
                           NAME_MAX);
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
    const std::string full = (fs::path(path_) / std::string(name)).string();
    std::error_code ec;
    return !Escapes(full) && fs::is_regular_file(full, ec);
}

std::optional<std::string> DataFolder::ReadAllText(std::string_view name, std::string* error) const {
    auto fail = [&](const std::string& why) -> std::optional<std::string> {
        if (error) *error = why.empty() ? why : fmt::format("cannot read \"{}\": {}", name, why);
        return std::nullopt;
    };
    if (auto bad = CheckName(name)) return fail(*bad);
    if (path_.empty()) return fail("no data folder is set");
    const std::string full = (fs::path(path_) / std::string(name)).string();
    if (auto out = Escapes(full)) return fail(*out);
    int fd = ::open(full.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return fail(errno == ENOENT ? std::string() : SystemError("opening", errno));
    std::string text;
    struct stat st {};
    int err = ::fstat(fd, &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : EISDIR;
    char buf[16384];
    while (err == 0) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) err = errno;
        if (n <= 0) break;
        text.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    if (err) return fail(SystemError("reading", err));
    if (error) error->clear();
    return text;
}

DataFolder::Result DataFolder::WriteAllText(std::string_view name, std::string_view text) {
    std::string full;
    if (Result r = Prepare(name, full); !r) return r;
    auto injected = [this](WriteStep s) { return failAt_ == s; };
    std::string temp;
    std::optional<InFlight> held;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 8 && !injected(WriteStep::Open); ++attempt) {
        const std::string tempName = TempName(name);
        held.emplace(tempName);
        temp = (fs::path(path_) / tempName).string();
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0)
        return Fail(name,
                    SystemError("creating the temporary file", injected(WriteStep::Open) ? EIO : errno));

    // From here on the temporary file exists and must not be left behind on failure.
    auto abandon = [&](const std::string& what) {
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        return Fail(name, what);
    };
    // A rewrite keeps the permissions the player gave the file (a link is replaced, not followed).
    struct stat old {};
    if (::lstat(full.c_str(), &old) == 0 && S_ISREG(old.st_mode) && ::fchmod(fd, old.st_mode & 07777) != 0)
        return abandon(SystemError("keeping the file's permissions", errno));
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
    if (auto out = Escapes(full)) return Fail(name, *out);
    int fd = ::open(full.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return Fail(name, SystemError("opening", errno));
    int err = WriteAll(fd, text);
    int closed = ::close(fd);
    if (err) return Fail(name, SystemError("appending", err));
    if (closed != 0) return Fail(name, SystemError("closing", errno));
    return {};
}

}  // namespace engine
