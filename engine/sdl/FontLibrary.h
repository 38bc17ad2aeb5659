#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>

typedef struct _TTF_Font TTF_Font;
typedef struct _FcConfig FcConfig;

namespace engine {

// One rasterising size and style of a font file, with an outlined twin when it has an outline.
struct FontFace {
    uint32_t id = 0;
    TTF_Font* face = nullptr;
    TTF_Font* outline = nullptr;  // null when outlinePx is 0
    int pixelSize = 0;
    int outlinePx = 0;
    int ascent = 0;
    int lineSkip = 0;
    bool kerning = false;
};

// Font files by key, found through fontconfig. The default font is a regular sans face that has
// every character of the coverage text (the characters the program shows), asked for with the
// Chinese language so a Chinese font wins over a Latin one that merely exists. Without such a
// font a Latin sans face is used and one notice names the packages to install; without any font
// the notice says so and no text is drawn. Faces are opened once per size, style and outline.
class FontLibrary {
public:
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // Characters (UTF-8) the default font must have; the default is chosen again when they change.
    void SetCoverage(std::string_view utf8);
    // Makes `key` name a font file (a .ttf/.ttc/.otf and the face index inside it).
    void Register(const std::string& key, const std::string& path, int index = 0);
    // Null only when no font at all could be opened (the reason is in lastError()).
    const FontFace* Face(const std::string& key, int pixelSize, bool bold, bool italic, int outlinePx);

    // The default font has every Chinese character of the coverage text.
    bool defaultHasChinese() { return Default().chinese; }
    const std::string& defaultPath() { return Default().path; }
    const std::string& defaultFamily() { return Default().family; }
    // What the player is told about the fonts (empty when a font has every character).
    const std::string& notice() { return Default().notice; }
    const std::string& lastError() const { return lastError_; }

    // A few of the commonest ideographs and Latin letters, for programs that name no coverage.
    static constexpr std::string_view kDefaultCoverage = "中文字体 Aa0";

    struct Choice {
        std::string path;
        int index = 0;
        std::string family;
        bool chinese = false;
        std::string notice;
    };

private:
    struct File {
        std::string path;
        int index = 0;
        bool registered = false;  // by Register, not a cached lookup
    };
    const Choice& Default();
    const File* Resolve(const std::string& key);
    void CloseFaces();

    bool ttfStarted_ = false;
    FcConfig* config_ = nullptr;
    std::string coverage_{kDefaultCoverage};
    bool chosen_ = false;
    Choice default_;
    std::string lastError_;
    std::map<std::string, File, std::less<>> files_;
    std::map<std::tuple<std::string, int, int, int>, std::unique_ptr<FontFace>> faces_;
    uint32_t nextId_ = 1;
};

}  // namespace engine
