#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Files in the game's own data folder (saves, settings). Names are plain file names inside the
// folder, up to the file system's name limit: empty names, ".", "..", names with '/', '\\', ':'
// or NUL are refused, so no name can reach outside it; nor is a symbolic link that points
// outside the folder read or appended through.
//
// WriteAllText replaces a file atomically: it writes a hidden temporary file in the same
// folder, syncs it to disk and renames it over the old one, so a crash or a full disk at any
// point leaves either the old file or the new one, never a torn one. A rewrite keeps the old
// file's permissions. Every write takes a temporary name no other write uses, and the
// temporaries a crash left behind are removed when the folder is opened (given its path).
class DataFolder {
public:
    struct Result {
        bool ok = true;
        std::string error;  // what failed, naming the file, when !ok
        explicit operator bool() const { return ok; }
    };
    // The steps of an atomic write, for FailWritesAt.
    enum class WriteStep { Open, Write, Sync, Rename };

    explicit DataFolder(std::string path = {});

    const std::string& path() const { return path_; }
    void SetPath(std::string path);

    // Why `name` is refused, or nothing if it is a plain file name.
    static std::optional<std::string> CheckName(std::string_view name);

    // False for a refused name, a missing file or a folder of that name.
    bool FileExists(std::string_view name) const;
    // Empty for a refused name or a file that cannot be read; then `error`, when given, says why
    // (naming the file and the system's reason), and stays empty for a file that does not exist.
    std::optional<std::string> ReadAllText(std::string_view name, std::string* error = nullptr) const;
    // Both create the folder if it is missing.
    Result WriteAllText(std::string_view name, std::string_view text);
    // Appends in place (not atomic: a crash may leave part of the new text).
    Result AppendAllText(std::string_view name, std::string_view text);

    // Whether a file name is one of the temporary names writes use.
    static bool IsTemporaryName(std::string_view name);

    // Makes later writes fail at `step` as the system would (the Write step after writing half
    // the text), to prove the old file survives; std::nullopt turns it off.
    void FailWritesAt(std::optional<WriteStep> step) { failAt_ = step; }

private:
    Result Prepare(std::string_view name, std::string& full) const;
    // Where `name` leads, or why it must not be used: a link out of the folder is refused.
    std::optional<std::string> Escapes(const std::string& full) const;
    void RemoveStaleTemporaries() const;

    std::string path_;
    std::optional<WriteStep> failAt_;
};

}  // namespace engine
