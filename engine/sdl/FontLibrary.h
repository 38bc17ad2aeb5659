#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>

typedef struct _TTF_Font TTF_Font;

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

// Font files by key, found through fontconfig. The default font is the best match for Chinese
// text (the package fonts-wqy-microhei provides one); when no installed font has Chinese glyphs a
// message names that package and any font is used instead. Faces are opened once per size, style
// and outline and kept.
class FontLibrary {
public:
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // Makes `key` name a font file (a .ttf/.ttc/.otf and the face index inside it).
    void Register(const std::string& key, const std::string& path, int index = 0);
    // Null only when no font at all could be opened (the reason is in lastError()).
    const FontFace* Face(const std::string& key, int pixelSize, bool bold, bool italic, int outlinePx);

    bool defaultHasChinese() const { return defaultHasChinese_; }
    const std::string& defaultPath() const { return defaultPath_; }
    const std::string& lastError() const { return lastError_; }

private:
    struct File {
        std::string path;
        int index = 0;
    };
    const File* Resolve(const std::string& key);
    void FindDefault();

    bool ttfStarted_ = false;
    std::string defaultPath_;
    int defaultIndex_ = 0;
    bool defaultHasChinese_ = false;
    std::string lastError_;
    std::map<std::string, File, std::less<>> files_;
    std::map<std::tuple<std::string, int, int, int>, std::unique_ptr<FontFace>> faces_;
    uint32_t nextId_ = 1;
};

}  // namespace engine
