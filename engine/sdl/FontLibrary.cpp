#include "engine/sdl/FontLibrary.h"

#include <SDL2/SDL_ttf.h>
#ifndef __ANDROID__
#include <fontconfig/fontconfig.h>
#endif

#include <strings.h>
#include <unistd.h>

#include <cstdio>

namespace engine {

namespace {

struct Match {
    std::string path;
    int index = 0;
    std::string family;
    bool chinese = false;
};

#ifdef __ANDROID__
// Android has no font service for native code; its system fonts sit in one folder under names
// that changed over the releases. The Chinese face comes first (index 2 of the CJK collection
// is Simplified Chinese), then the older fallback, then the Latin face.
Match FindFont(const std::string& family, bool wantChinese) {
    struct Known {
        const char* path;
        int index;
        const char* family;
        bool chinese;
    };
    static constexpr Known kFonts[] = {
        {"/system/fonts/NotoSansCJK-Regular.ttc", 2, "Noto Sans CJK SC", true},
        {"/system/fonts/NotoSansSC-Regular.otf", 0, "Noto Sans SC", true},
        {"/system/fonts/DroidSansFallback.ttf", 0, "Droid Sans Fallback", true},
        {"/system/fonts/Roboto-Regular.ttf", 0, "Roboto", false},
    };
    for (const Known& f : kFonts) {
        if (!family.empty() && strcasecmp(family.c_str(), f.family) != 0) continue;
        if (wantChinese && !f.chinese) continue;
        if (::access(f.path, R_OK) == 0) return {f.path, f.index, f.family, f.chinese};
    }
    return wantChinese ? FindFont(family, false) : Match{};
}
#else
// fontconfig's best font for a pattern ("" for any family) with a Chinese language request.
Match FindFont(const std::string& family, bool wantChinese) {
    Match out;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
    if (!pattern) return out;
    if (wantChinese) FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("zh-cn"));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    if (match) {
        FcChar8* file = nullptr;
        FcChar8* fam = nullptr;
        int index = 0;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
            out.path = reinterpret_cast<char*>(file);
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) out.index = index;
        if (FcPatternGetString(match, FC_FAMILY, 0, &fam) == FcResultMatch)
            out.family = reinterpret_cast<char*>(fam);
        FcCharSet* chars = nullptr;
        // U+4E2D and U+6587, two of the commonest ideographs in the game's texts.
        if (FcPatternGetCharSet(match, FC_CHARSET, 0, &chars) == FcResultMatch)
            out.chinese = FcCharSetHasChar(chars, 0x4E2D) && FcCharSetHasChar(chars, 0x6587);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return out;
}
#endif

}  // namespace

FontLibrary::FontLibrary() {
    if (!TTF_WasInit()) {
        if (TTF_Init() != 0) {
            lastError_ = std::string("SDL_ttf could not start: ") + TTF_GetError();
            return;
        }
        ttfStarted_ = true;
    }
    FindDefault();
}

FontLibrary::~FontLibrary() {
    for (auto& [key, f] : faces_) {
        if (f->face) TTF_CloseFont(f->face);
        if (f->outline) TTF_CloseFont(f->outline);
    }
    faces_.clear();
    if (ttfStarted_) TTF_Quit();
}

void FontLibrary::FindDefault() {
#ifndef __ANDROID__
    if (!FcInit()) {
        lastError_ = "fontconfig could not start";
        return;
    }
#endif
    Match m = FindFont("", true);
    defaultPath_ = m.path;
    defaultIndex_ = m.index;
    defaultHasChinese_ = m.chinese;
    if (!m.chinese) {
        std::fprintf(
            stderr,
            "No installed font has Chinese glyphs, so Chinese text will show as boxes. Install the package "
            "fonts-wqy-microhei (apt-get install fonts-wqy-microhei).%s%s\n",
            m.path.empty() ? "" : " Using ", m.path.c_str());
    }
    if (m.path.empty()) lastError_ = "fontconfig found no font at all; install fonts-wqy-microhei";
}

void FontLibrary::Register(const std::string& key, const std::string& path, int index) {
    files_[key] = {path, index};
}

const FontLibrary::File* FontLibrary::Resolve(const std::string& key) {
    auto it = files_.find(key);
    if (it != files_.end()) return &it->second;
    File f{defaultPath_, defaultIndex_};
    if (!key.empty()) {
        // A key that is an installed family name picks that family; anything else the default.
        Match m = FindFont(key, false);
        if (!m.path.empty() && !m.family.empty() && strcasecmp(m.family.c_str(), key.c_str()) == 0)
            f = {m.path, m.index};
    }
    return &files_.emplace(key, f).first->second;
}

const FontFace* FontLibrary::Face(const std::string& key, int pixelSize, bool bold, bool italic,
                                  int outlinePx) {
    if (pixelSize < 1) pixelSize = 1;
    if (pixelSize > 512) pixelSize = 512;
    if (outlinePx < 0) outlinePx = 0;
    int style = (bold ? TTF_STYLE_BOLD : 0) | (italic ? TTF_STYLE_ITALIC : 0);
    auto fkey = std::make_tuple(key, pixelSize, style, outlinePx);
    auto it = faces_.find(fkey);
    if (it != faces_.end()) return it->second.get();
    if (!TTF_WasInit()) return nullptr;

    const File* file = Resolve(key);
    auto open = [&](const File& fl) { return TTF_OpenFontIndex(fl.path.c_str(), pixelSize, fl.index); };
    TTF_Font* face = file->path.empty() ? nullptr : open(*file);
    if (!face && file->path != defaultPath_ && !defaultPath_.empty()) {
        std::fprintf(stderr, "font \"%s\" (%s) could not be opened: %s; using the default font\n",
                     key.c_str(), file->path.c_str(), TTF_GetError());
        face = open({defaultPath_, defaultIndex_});
    }
    if (!face) {
        lastError_ = "no font could be opened: " + std::string(TTF_GetError());
        return nullptr;
    }
    TTF_SetFontStyle(face, style);
    TTF_SetFontHinting(face, TTF_HINTING_LIGHT);
    auto f = std::make_unique<FontFace>();
    f->id = nextId_++;
    f->face = face;
    f->pixelSize = pixelSize;
    f->outlinePx = outlinePx;
    f->ascent = TTF_FontAscent(face);
    f->lineSkip = TTF_FontLineSkip(face);
    f->kerning = TTF_GetFontKerning(face) != 0;
    if (outlinePx > 0) {
        f->outline = open(*file);
        if (!f->outline) f->outline = open({defaultPath_, defaultIndex_});
        if (f->outline) {
            TTF_SetFontStyle(f->outline, style);
            TTF_SetFontHinting(f->outline, TTF_HINTING_LIGHT);
            TTF_SetFontOutline(f->outline, outlinePx);
        }
    }
    return faces_.emplace(fkey, std::move(f)).first->second.get();
}

}  // namespace engine
